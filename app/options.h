#pragma once
// The command line of the camber executable.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace camber {

enum class WindowMode { Windowed, Fullscreen };

struct WindowSize {
    int width = 0;   // pixels
    int height = 0;  // pixels
    bool operator==(const WindowSize&) const = default;
};

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<int64_t> frames;     // stop after this many frames
    std::optional<double> seconds;     // stop after this much game-clock time
    std::optional<uint32_t> seed;      // random seed; runs with one seed repeat exactly
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> scene;  // a scene name or a build index, as typed
    std::optional<std::filesystem::path> script;      // automation script run against the game
    std::optional<std::string> market;                // "GooglePlay", "Amazon" or "AppStore"
    std::optional<std::filesystem::path> screenshot;  // a .png written from the last frame
    std::optional<WindowMode> windowMode;             // unset: the game's own choice
    std::optional<WindowSize> size;                   // window size in pixels
    std::optional<int> fpsCap;                        // frames per second at most, 1..1000
    bool mute = false;                                // no sound at all
    bool autoplay = false;                            // the built-in play-through
};

struct ParseResult {
    Options options;
    std::string error;  // one line naming the bad option; empty when parsing succeeded
    bool ok() const { return error.empty(); }
};

ParseResult ParseOptions(const std::vector<std::string>& args);

// The short usage (every option and its value) printed after an error line; --help prints
// the whole HelpText() of app/usage.h.
const char* UsageText();

}  // namespace camber
