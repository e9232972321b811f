// Leaving the game and setting it up, played by the real executable: the back key on the garage's
// menu asks whether to quit (back on the question closes it, back below the menu only goes one
// level up), yes ends the run with exit code 0 and the progress kept; the settings panel saves
// what it changes, and a relaunch shows it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/prefs.h"
#include "support/run_camber.h"
#include "support/temp_folder.h"

namespace {

// Each test has one data folder for all its launches, so a later launch sees what an earlier one
// saved. Between launches a test may open the same store in its own process to read the entries
// directly.
class MenuFlow : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, which may have left the test body with the store still
    // open.
    void TearDown() override { engine::Prefs::Close(); }

    camber_test::RunResult Launch(const std::string& script) {
        // The counter gives each launch a script file of its own: launch1.txt, launch2.txt and so
        // on.
        const std::filesystem::path file = dir_ / ("launch" + std::to_string(++launches_) + ".txt");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the game opens the script.
        std::ofstream(file) << script;
        return camber_test::RunCamber("--headless --data-dir '" + (dir_ / "data").string() + "' --script '" +
                                      file.string() + "'");
    }

    camber_test::TempFolder folder_;
    // Refers to the path inside folder_, so it has to be declared after it: members are
    // initialised in the order of their declaration.
    const std::filesystem::path& dir_ = folder_.Path();
    int launches_ = 0;
};

// Goes through the back key's cases in one run, because each depends on the screen the last one
// left. The script has no quit command of its own: the run has to end through the Yes button,
// within the 2 seconds given to expect-quit.
TEST_F(MenuFlow, TheBackKeyOnTheMenuAsksToQuitAndYesQuitsCleanlyWithTheProgressKept) {
    const camber_test::RunResult first = Launch(
        "wait 0.5\n"
        "tap Canvas/PanelPrivacy/ButtonAccept\n"
        "wait-for Canvas/Lobby/CarButton 30\n"
        "wait 1\n"
        "tap Canvas/Lobby/FreeCoinsButton\n"
        "wait 0.5\n"
        "ad finish\n"
        "wait 1\n"
        "# below the menu the back key goes one level up and asks nothing\n"
        "tap Canvas/Lobby/CarButton\n"
        "wait 0.5\n"
        "expect-active Canvas/QuitButton false\n"
        "key back\n"
        "wait 0.5\n"
        "expect-text Canvas/TopBar/Location \"Menu\"\n"
        "expect-active Canvas/QuitConfirm false\n"
        "# on the menu it asks; back on the question closes it\n"
        "key back\n"
        "wait 0.5\n"
        "expect-active Canvas/QuitConfirm true\n"
        "expect-text Canvas/QuitConfirm/Text \"Quit the game?\"\n"
        "key back\n"
        "wait 0.5\n"
        "expect-active Canvas/QuitConfirm false\n"
        "tap Canvas/QuitButton\n"
        "wait 0.5\n"
        "tap Canvas/QuitConfirm/No\n"
        "wait 0.5\n"
        "expect-active Canvas/QuitConfirm false\n"
        "key back\n"
        "wait 0.5\n"
        "tap Canvas/QuitConfirm/Yes\n"
        "expect-quit 2\n");
    EXPECT_EQ(first.exitCode, 0) << first.output;
    // Exit code 0 alone would not tell how the run ended; this line shows that the game itself
    // quit.
    EXPECT_NE(first.output.find("the game quit, as the script expected"), std::string::npos) << first.output;

    // Opened only after the game's process has ended, so what is read here is what really reached
    // the disk.
    ASSERT_TRUE(engine::Prefs::OpenInDataDirectory(dir_ / "data"));
    // 5000 starting money and 1000 for the finished ad. The default of -1 keeps a missing entry
    // apart from a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("Money", -1), 6000);
    EXPECT_EQ(engine::Prefs::GetInt("PP", 0), 1);
    // Closed before the next launch, which opens the same store from another process.
    engine::Prefs::Close();

    // A script waiting for a quit that does not come fails.
    const camber_test::RunResult stays = Launch("wait 1\nexpect-quit 0.5\n");
    // Proves that expect-quit can fail; otherwise the success above would mean little. Half a
    // second passes without a quit, and the script's failure becomes exit code 1.
    EXPECT_EQ(stays.exitCode, 1) << stays.output;
    EXPECT_NE(stays.output.find("expect-quit: the game did not quit within 0.5 s"), std::string::npos) << stays.output;
}

// The first launch changes settings and checks the entries at once; the second checks that the
// panel shows them again, then undoes two of them. Mute is a toggle: the first tap leaves
// AudioSettings at 0, the tap after the relaunch brings it back to 1.
TEST_F(MenuFlow, TheSettingsPanelSavesWhatItChangesAndShowsItAfterARelaunch) {
    const camber_test::RunResult first = Launch(
        "wait 0.5\n"
        "tap Canvas/PanelPrivacy/ButtonAccept\n"
        "wait-for Canvas/Lobby/CarButton 30\n"
        "wait 1\n"
        "tap Canvas/SettingsButton\n"
        "wait 0.5\n"
        "expect-active Canvas/Settings true\n"
        "expect-value Canvas/Settings/MasterVolume 1\n"
        "expect-text Canvas/Settings/Quality \"Auto\"\n"
        "# a tap at the middle of a slider sets a half\n"
        "tap Canvas/Settings/MusicVolume\n"
        "wait 0.2\n"
        "expect-pref MusicVolume 0.5\n"
        "tap Canvas/Settings/Mute\n"
        "tap Canvas/Settings/Fullscreen\n"
        "tap Canvas/Settings/QualityHigh\n"
        "wait 0.2\n"
        "expect-data AudioSettings 0\n"
        "expect-pref Fullscreen 1\n"
        "expect-pref GraphicsQuality 2\n"
        "expect-text Canvas/Settings/Quality \"High\"\n"
        "key back\n"
        "wait 0.5\n"
        "expect-active Canvas/Settings false\n"
        "expect-active Canvas/QuitConfirm false\n"
        "quit\n");
    // Fatal, since the second launch relies on the entries this one saved.
    ASSERT_EQ(first.exitCode, 0) << first.output;

    // No privacy tap this time: the consent was saved by the first launch, so the lobby is reached
    // without it.
    const camber_test::RunResult second = Launch(
        "wait-for Canvas/Lobby/CarButton 30\n"
        "wait 1\n"
        "tap Canvas/SettingsButton\n"
        "wait 0.5\n"
        "expect-value Canvas/Settings/MusicVolume 0.5\n"
        "expect-value Canvas/Settings/MasterVolume 1\n"
        "expect-text Canvas/Settings/Quality \"High\"\n"
        "tap Canvas/Settings/QualityAuto\n"
        "tap Canvas/Settings/Mute\n"
        "wait 0.2\n"
        "expect-data AudioSettings 1\n"
        "tap Canvas/Settings/Close\n"
        "wait 0.5\n"
        "expect-active Canvas/Settings false\n"
        "quit\n");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    ASSERT_TRUE(engine::Prefs::OpenInDataDirectory(dir_ / "data"));
    // The first launch stored 2 here, so the entry must have been removed, not merely left
    // unwritten. GetInt with a default could not tell the two apart.
    EXPECT_FALSE(engine::Prefs::HasKey("GraphicsQuality")) << "the automatic choice is no entry";
    // The second launch never touches this setting, so the 1 from the first has to survive the
    // relaunch and the changes to its neighbours.
    EXPECT_EQ(engine::Prefs::GetInt("Fullscreen", -1), 1);
}

}  // namespace
