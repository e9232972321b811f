// Runs the real executable as a player or a script would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/prefs/prefs.h"
#include "support/run_camber.h"
#include "support/temp_folder.h"

namespace {

using camber_test::RunCamber;
using camber_test::RunResult;

class AppRun : public ::testing::Test {
protected:
    camber_test::TempFolder temp_;
    std::filesystem::path dir_ = temp_ / "data";  // the game creates it
};

TEST_F(AppRun, HelpAndVersionExitZero) {
    RunResult help = RunCamber("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: camber"), std::string::npos);
    RunResult version = RunCamber("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("camber ", 0), 0u) << version.output;
}

TEST_F(AppRun, BadOptionsPrintOneLineAndTheUsageAndExitTwo) {
    for (const char* args : {"--nonsense", "--frames", "--frames abc", "--seed -1", "--scene NoSuchScene"}) {
        RunResult r = RunCamber(std::string(args) + " --headless --data-dir '" + dir_.string() + "'");
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("camber: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find("usage: camber"), std::string::npos) << r.output;
    }
}

TEST_F(AppRun, HeadlessRunUsesTheDataFolderAndStopsAfterTheFrames) {
    RunResult r = RunCamber("--headless --frames 30 --seed 5 --data-dir '" + dir_.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Stopped after 30 frames"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir_ / engine::Prefs::FILE_NAME));
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
}

TEST_F(AppRun, SecondsCountGameClockTime) {
    RunResult r = RunCamber("--headless --seconds 1 --data-dir '" + dir_.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Stopped after 60 frames"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// scripts/play plays this script when there is no display: it must keep working with the content.
TEST_F(AppRun, ThePlaythroughScriptRunsAFirstLaunchToTheGarage) {
    const std::filesystem::path script = std::filesystem::path(CAMBER_CONTENT_DIR).parent_path() / "scripts/playthrough.txt";
    RunResult r = RunCamber("--headless --data-dir '" + dir_.string() + "' --script '" + script.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* step : {"asking for privacy consent", "Consent not given", "Logo hidden", "Scene 1 'Garage' loaded"})
        EXPECT_NE(r.output.find(step), std::string::npos) << step << "\n" << r.output;
}

}  // namespace

namespace {

// A window was wanted but SDL can show none: the game says so and stops, instead of running
// unseen. The offscreen driver is where SDL ends when DISPLAY names an X server that is gone.
TEST_F(AppRun, AWindowOnADriverThatShowsNothingExitsOneAndHeadlessStillRuns) {
    // Starting SDL's video system leaves D-Bus buffers behind (see the suppressions file).
    const std::string leaks = "LSAN_OPTIONS=suppressions='" +
                              (std::filesystem::path(CAMBER_CONTENT_DIR).parent_path() /
                               "tests/support/third_party_leaks.supp").string() + "' ";
    for (const std::string drivers : {"DISPLAY=:97 SDL_VIDEODRIVER=x11,offscreen", "DISPLAY=:0 SDL_VIDEODRIVER=dummy"}) {
        const std::string environment = "env -u WAYLAND_DISPLAY " + leaks + drivers;
        RunResult r = RunCamber("--frames 30 --data-dir '" + dir_.string() + "'", environment);
        EXPECT_EQ(r.exitCode, 1) << environment << "\n" << r.output;
        EXPECT_NE(r.output.find("camber: no window: SDL chose its"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Stopped after"), std::string::npos) << r.output;

        RunResult headless = RunCamber("--headless --frames 30 --data-dir '" + dir_.string() + "'", environment);
        EXPECT_EQ(headless.exitCode, 0) << environment << "\n" << headless.output;
        EXPECT_NE(headless.output.find("Stopped after 30 frames"), std::string::npos) << headless.output;
    }
}

}  // namespace
