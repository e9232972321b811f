/*
 * Checks how the text of a controls file becomes key bindings, first from strings in memory and
 * then from a real file. Parsing hands back the bindings together with a list of problems, and the
 * tests compare the whole bindings object with a default one changed in the expected places, so a
 * line that disturbed some other control would show up. The last test goes through the
 * process-wide bindings instead, and simulates a relaunch before and after so that they start and
 * end at the defaults.
 */
#include "packages/vehicle/control_bindings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/process_state.h"

namespace {

using engine::KeyCode;
using vehicle::ControlBindings;
using vehicle::ParseControls;
using vehicle::TouchControlsMode;

TEST(ControlBindings, FileLinesRebindControls) {
    struct Case {
        const char* text;
        // A pointer to member lets one loop serve different controls: it picks the field to read
        // from the parsed bindings and the same field to set in the expected ones.
        ControlBindings::Keys ControlBindings::*control;
        ControlBindings::Keys keys;
    };
    // The expected lists hold the rules: "shift" stands for both shift keys, and a key repeated in
    // "x s x" counts once, in the order first seen. Capital letters, a carriage return or a
    // leading byte order mark cause no problem.
    const Case cases[] = {
        {"throttle = j k\n", &ControlBindings::throttle, {KeyCode::J, KeyCode::K}},
        {"# my keys\n\n  STEER-LEFT=Left Q  # arrows too\n", &ControlBindings::steerLeft, {KeyCode::LeftArrow, KeyCode::Q}},
        {"boost = shift\n", &ControlBindings::boost, {KeyCode::LeftShift, KeyCode::RightShift}},
        {"handbrake = right-ctrl 0\r\n", &ControlBindings::handbrake, {KeyCode::RightControl, KeyCode::Alpha0}},
        {"camera = v\ncamera = tab\n", &ControlBindings::camera, {KeyCode::Tab}},  // the later line wins
        {"\xEF\xBB\xBF" "brake = x s x\n", &ControlBindings::brake, {KeyCode::X, KeyCode::S}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        vehicle::ControlsParse parsed = ParseControls(c.text, "controls.txt");
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
        EXPECT_EQ(parsed.bindings.*c.control, c.keys);
        // Every other control keeps its default keys.
        ControlBindings expected;
        expected.*c.control = c.keys;
        EXPECT_EQ(parsed.bindings, expected);
    }
    EXPECT_EQ(ParseControls("touch-controls = On", "c").bindings.touchControls, TouchControlsMode::On);
    EXPECT_EQ(ParseControls("touch-controls = off", "c").bindings.touchControls, TouchControlsMode::Off);
}

TEST(ControlBindings, BadLinesAreNamedAndKeepTheDefaults) {
    struct Case {
        const char* line;
        // A fragment looked for anywhere in the problem text, so a long message may be cut short
        // here.
        const char* message;
    };
    const Case cases[] = {
        {"throttle j", "expected CONTROL = KEYS, found \"throttle j\""},
        {"throttel = j", "\"throttel\" is not a control (throttle, brake, steer-left"},
        {"brake = down pedal", "\"pedal\" is not a key name; brake keeps its default keys"},
        {"camera =", "camera has no key; it keeps its default keys"},
        {"touch-controls = maybe", "touch-controls takes auto, on or off"},
        {"boost = a\tb!", "\"b!\" is not a key name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line sits between two good ones: line 3.
        const std::string text = std::string("# keys\nsteer-right = l\n") + c.line + "\nboost = b\n";
        vehicle::ControlsParse parsed = ParseControls(text, "controls.txt");
        // Must stop the test on failure, because the next checks index problems[0].
        ASSERT_EQ(parsed.problems.size(), 1u);
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test.
        EXPECT_EQ(parsed.problems[0].rfind("controls.txt:3: ", 0), 0u) << parsed.problems[0];
        EXPECT_NE(parsed.problems[0].find(c.message), std::string::npos) << parsed.problems[0];
        ControlBindings expected;
        expected.steerRight = {KeyCode::L};
        expected.boost = {KeyCode::B};
        EXPECT_EQ(parsed.bindings, expected) << "the bad line changes nothing, the lines around it count";
    }
}

TEST(ControlBindings, LoadFileFromTheDataFolder) {
    engine::ProcessState::SimulateRelaunch();
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("camber-controls-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Log::Capture log;

    EXPECT_TRUE(ControlBindings::LoadFile(dir / "controls.txt").empty()) << "no file: the defaults, quietly";
    EXPECT_EQ(ControlBindings::Current(), ControlBindings{});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(dir / "controls.txt") << "throttle = i\nsteer = j\n";
    const std::vector<std::string> problems = ControlBindings::LoadFile(dir / "controls.txt");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(log.Contains("controls.txt:2: \"steer\" is not a control")) << "the problem reaches the log";
    EXPECT_EQ(ControlBindings::Current().throttle, ControlBindings::Keys{KeyCode::I});

    engine::ProcessState::SimulateRelaunch();
    EXPECT_EQ(ControlBindings::Current(), ControlBindings{}) << "a new launch reads the file anew";
    std::filesystem::remove_all(dir);
}

}  // namespace
