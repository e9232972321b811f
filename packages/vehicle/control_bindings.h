#pragma once
// ControlBindings: which keys drive the player's car, read from a small text file in the data
// folder (controls.txt) so a player can move the controls to other keys.
//
// One binding a line, a control name, '=' and one or more key names; '#' starts a comment:
//
//   throttle    = up w
//   brake       = down s          # held at a standstill it backs up
//   steer-left  = left a
//   steer-right = right d
//   handbrake   = space
//   boost       = shift           # either shift key
//   camera      = c               # next camera view (near, far, hood)
//   reset       = r               # put a stuck or overturned car back on the route (races)
//   touch-controls = auto         # on-screen buttons: auto (once a finger touches), on, off
//
// Controls the file leaves out keep their default keys (the ones above). A line that cannot be
// used (no '=', an unknown control, an unknown key name, no key at all) is reported with its
// line number and changes nothing, so its control keeps the default too. Key names are case-blind.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace vehicle {

enum class TouchControlsMode { Auto = 0, On = 1, Off = 2 };

struct ControlBindings {
    using Keys = std::vector<engine::KeyCode>;
    Keys throttle{engine::KeyCode::UpArrow, engine::KeyCode::W};
    Keys brake{engine::KeyCode::DownArrow, engine::KeyCode::S};
    Keys steerLeft{engine::KeyCode::LeftArrow, engine::KeyCode::A};
    Keys steerRight{engine::KeyCode::RightArrow, engine::KeyCode::D};
    Keys handbrake{engine::KeyCode::Space};
    Keys boost{engine::KeyCode::LeftShift, engine::KeyCode::RightShift};
    Keys camera{engine::KeyCode::C};
    Keys reset{engine::KeyCode::R};
    TouchControlsMode touchControls = TouchControlsMode::Auto;

    bool operator==(const ControlBindings&) const = default;

    // True when any of the keys is held this frame / went down this frame.
    static bool AnyHeld(const Keys& keys);
    static bool AnyDown(const Keys& keys);

    // The bindings in use, process-wide: the defaults until Use or LoadFile sets others (a
    // simulated relaunch goes back to the defaults).
    static const ControlBindings& Current();
    static void Use(ControlBindings bindings);
    // Reads the file into Current(). A missing file leaves the defaults quietly; every problem
    // line is logged ("controls.txt:3: ..."). Returns the problems.
    static std::vector<std::string> LoadFile(const std::filesystem::path& path);

    // The driving controls as a controls file writes them, one a line in the file's order:
    // "throttle = up w\n...camera = c\n" (both shift keys read "shift").
    std::string Describe() const;
};

// Key names as the controls file writes them ("up w"; a named pair such as both shift keys as
// its one name).
std::string KeysText(const ControlBindings::Keys& keys);

struct ControlsParse {
    ControlBindings bindings;
    std::vector<std::string> problems;  // "NAME:LINE: what was wrong", one per bad line
};
// Parses the text of a controls file; `name` stands for the file in the messages.
ControlsParse ParseControls(std::string_view text, std::string_view name);

// The key a name stands for ("up", "space", "w", "left-shift"; case-blind), or nullopt. "shift",
// "ctrl" and "alt" stand for both keys of the pair and give the left one here; KeysFromName gives
// both.
std::optional<engine::KeyCode> KeyFromName(std::string_view name);
std::vector<engine::KeyCode> KeysFromName(std::string_view name);

}  // namespace vehicle
