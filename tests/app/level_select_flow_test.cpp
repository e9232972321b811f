// The level select played by the real executable through scripts: reached from the start screen
// and the garage, its buttons and trophies read from the saved entries, the level-0 button
// starting level 0, and a whole race of level 0 driven to the results and paid.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/prefs.h"
#include "support/run_camber.h"
#include "support/temp_folder.h"

namespace {

class LevelSelectFlow : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Prefs::Close();
    }

    camber_test::RunResult Launch(const std::string& script, const std::string& extra = "") {
        const std::filesystem::path file = dir_ / ("launch" + std::to_string(++launches_) + ".txt");
        std::ofstream(file) << script;
        return camber_test::RunCamber("--headless --data-dir '" + (dir_ / "data").string() + "' --script '" +
                                      file.string() + "' " + extra);
    }

    camber_test::TempFolder folder_;  // this test's data folder, removed at the end
    const std::filesystem::path& dir_ = folder_.Path();
    int launches_ = 0;
};

TEST_F(LevelSelectFlow, FromTheStartScreenToALevelButton) {
    camber_test::RunResult r = Launch(
        "wait 0.5\n"
        "tap Canvas/PanelPrivacy/ButtonAccept\n"
        "wait 8\n"
        "tap Canvas/Lobby/QuickPlayButton\n"
        "wait 1\n"
        "# a fresh install: level 0 only, every level new, no trophies\n"
        "expect-active Canvas/Levels/Level0 true\n"
        "expect-active Canvas/Levels/Level1 false\n"
        "expect-active Canvas/Levels/Level3 false\n"
        "expect-active Canvas/Levels/Level0/New true\n"
        "expect-active Canvas/Levels/Level0/Trophy false\n"
        "tap Canvas/Levels/Level0\n"
        "wait 1\n"
        "expect-pref NewMap0 1\n"
        "quit\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("'Map' is running"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("'Level0' is running"), std::string::npos) << r.output;
}

// A fresh install races level 0 from the level select with autodrive: the results panel comes up
// and the race pays, opens level 1 and stores a trophy; a watched video doubles the pay. The autodriven car is faster than the
// computer drivers, so it wins: 5000 starting money + (5 - 1) x 5000.
TEST_F(LevelSelectFlow, LevelZeroRacedToTheResultsPays) {
    camber_test::RunResult r = Launch(
        "wait 0.5\n"
        "tap Canvas/PanelPrivacy/ButtonAccept\n"
        "wait 8\n"
        "tap Canvas/Lobby/QuickPlayButton\n"
        "wait 1\n"
        "expect-text Canvas/Money 5000\n"
        "tap Canvas/Levels/Level0\n"
        "wait 1\n"
        "autodrive on\n"
        "wait 20\n"
        "# mid-race: lap 1 of 2, the results not up yet\n"
        "expect-active Canvas/GameOverGui false\n"
        "wait 70\n"
        "expect-active Canvas/GameOverGui true\n"
        "expect-pref Money 25000\n"
        "expect-pref OpenLevel1 1\n"
        "expect-pref Trophy0 3\n"
        "expect-pref FirstPlay0 1\n"
        "expect-active Canvas/GameOverGui/Trophy true\n"
        "# the rewarded video doubles the race's pay, once\n"
        "tap Canvas/GameOverGui/RewardedButton\n"
        "wait 0.5\n"
        "ad finish\n"
        "wait 0.5\n"
        "expect-pref Money 45000\n"
        "expect-active Canvas/GameOverGui/RewardedButton false\n"
        "quit\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("'Level0' is running"), std::string::npos) << r.output;
}

// Level 3, with police cars among the opponents, raced from its level select button to the
// results with autodrive: the race ends and is counted as the level's first play, and the
// minimap and camera button give way to the results.
TEST_F(LevelSelectFlow, PoliceLevelRacedToTheResults) {
    ASSERT_TRUE(engine::Prefs::OpenInDataDirectory(dir_ / "data"));
    engine::Prefs::SetInt("PP", 1);
    engine::Prefs::SetInt("OpenLevel3", 1);
    engine::Prefs::Close();
    camber_test::RunResult r = Launch(
        "wait 0.5\n"
        "tap Canvas/Levels/Level3\n"
        "wait 1\n"
        "autodrive on\n"
        "wait 20\n"
        "expect-active Canvas/GameOverGui false\n"
        "expect-active Canvas/Minimap true\n"
        "expect-active Canvas/CameraButton true\n"
        "wait 90\n"
        "expect-active Canvas/GameOverGui true\n"
        "expect-pref FirstPlay3 1\n"
        "# the race's own controls leave the results alone\n"
        "expect-active Canvas/Minimap false\n"
        "expect-active Canvas/CameraButton false\n"
        "quit\n",
        "--scene Map");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("'Level3' is running"), std::string::npos) << r.output;
}

TEST_F(LevelSelectFlow, SavedProgressShowsButtonsTrophiesAndBadges) {
    ASSERT_TRUE(engine::Prefs::OpenInDataDirectory(dir_ / "data"));
    engine::Prefs::SetInt("PP", 1);
    engine::Prefs::SetInt("OpenLevel1", 1);
    engine::Prefs::SetInt("Trophy0", 3);
    engine::Prefs::SetInt("NewMap0", 1);
    engine::Prefs::Close();
    camber_test::RunResult r = Launch(
        "wait 0.5\n"
        "expect-active Canvas/Levels/Level1 true\n"
        "expect-active Canvas/Levels/Level2 false\n"
        "expect-active Canvas/Levels/Level0/Trophy true\n"
        "expect-active Canvas/Levels/Level1/Trophy false\n"
        "expect-active Canvas/Levels/Level0/New false\n"
        "expect-active Canvas/Levels/Level1/New true\n"
        "tap Canvas/ButtonReset\n"
        "wait 0.2\n"
        "expect-active Canvas/Levels/Level1 false\n"
        "expect-pref OpenLevel1 0\n"
        "expect-pref Trophy0 3\n"
        "key back\n"
        "wait 1\n"
        "quit\n",
        "--scene Map");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Scene 1 'Garage' is running"), std::string::npos) << r.output;
}

}  // namespace
