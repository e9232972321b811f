// The unattended play-through: `camber --headless --autoplay` played by the real executable on a
// fresh data folder, its steps and summary, and the saved progress it leaves (money, the car
// bought and tuned, the levels opened, the trophies); the same play-through as the script file
// scripts/autoplay.txt; a check that fails ends the run with exit code 1 and a marked summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/process_state.h"
#include "engine/prefs/prefs.h"
#include "game/data/game_data.h"
#include "support/run_camber.h"
#include "support/temp_folder.h"

namespace {

// The summary table from "Summary" on, without its wall time row (which differs run to run).
std::string SummaryWithoutWallTime(const std::string& output) {
    const size_t at = output.find("Summary\n");
    if (at == std::string::npos) return "";
    std::string table;
    size_t line = at;
    while (line < output.size()) {
        size_t end = output.find('\n', line);
        if (end == std::string::npos) end = output.size();
        const std::string text = output.substr(line, end - line);
        if (line != at && text.rfind("  ", 0) != 0) break;  // the table's rows are indented
        if (text.find("wall time") == std::string::npos) table += text + "\n";
        line = end + 1;
    }
    return table;
}

// The value of a summary row ("  place in level 0      2"), or "" when there is none.
std::string SummaryRow(const std::string& output, const std::string& label) {
    const size_t at = output.find("\n  " + label + "  ");
    if (at == std::string::npos) return "";
    const size_t start = output.find_first_not_of(' ', at + 3 + label.size());
    return output.substr(start, output.find('\n', start) - start);
}

class Autoplay : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Prefs::Close();
        engine::ProcessState::SimulateRelaunch();
    }

    camber_test::TempFolder folder_;
    const std::filesystem::path& dir_ = folder_.Path();
};

TEST_F(Autoplay, PlaysTheWholeGameAndLeavesTheProgressOfAPlayThrough) {
    const camber_test::RunResult run =
        camber_test::RunCamber("--headless --autoplay --data-dir '" + (dir_ / "data").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* printed : {"Step 1: consent", "Step 3: free coins", "Step 4: buy a car",
                                "(a MONEY option)", "(a free option)", "(an AD option)", "the level select",
                                "level 0 raced to the finish", "the double reward", "level 1 open at the level select",
                                "level 1 raced to the finish", "back to the garage", "'Level0' is running",
                                "'Level1' is running", "  place in level 1 ", "Scene 1 'Garage' is running", "Summary\n",
                                "  money before ", "  place in level 0 ", "  simulated time ", "  wall time ",
                                "every check held"})
        EXPECT_NE(run.output.find(printed), std::string::npos) << printed << "\n" << run.output;

    // The places are the races' own; the pay, the trophies and the money follow from them:
    // (5 - place) x 5000 a race, a trophy of 4 - place for the first three.
    const int place0 = std::stoi("0" + SummaryRow(run.output, "place in level 0"));
    const int place1 = std::stoi("0" + SummaryRow(run.output, "place in level 1"));
    ASSERT_TRUE(place0 >= 1 && place0 <= 5 && place1 >= 1 && place1 <= 5) << run.output;
    const int pay0 = std::max(0, 5 - place0) * 5000;
    const int pay1 = std::max(0, 5 - place1) * 5000;
    EXPECT_EQ(SummaryRow(run.output, "pay of level 0"), std::to_string(pay0));
    EXPECT_EQ(SummaryRow(run.output, "pay of level 0 doubled"), std::to_string(2 * pay0));
    EXPECT_EQ(SummaryRow(run.output, "pay of level 1"), std::to_string(pay1));

    // What a player who played it would find saved: 5000 + 5 x 1000 from videos - 8000 for the
    // sedan - 1500 for the Sport wheels, then level 0's pay twice over and level 1's once.
    // Read back as a new launch would: nothing an earlier test of this process loaded counts.
    engine::ProcessState::SimulateRelaunch();
    ASSERT_TRUE(engine::Prefs::OpenInDataDirectory(dir_ / "data"));
    EXPECT_EQ(engine::Prefs::GetInt("Money", -1), 500 + 2 * pay0 + pay1);
    EXPECT_EQ(SummaryRow(run.output, "money after"), std::to_string(500 + 2 * pay0 + pay1));
    EXPECT_EQ(engine::Prefs::GetInt("OpenLevel1", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("OpenLevel2", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("OpenLevel3", 0), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Trophy0", 0), std::max(0, 4 - place0));
    EXPECT_EQ(engine::Prefs::GetInt("Trophy1", 0), std::max(0, 4 - place1));
    EXPECT_EQ(engine::Prefs::GetInt("FirstPlay0", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("FirstPlay1", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("PP", 0), 1);
    GameData::Init();
    EXPECT_EQ(GameData::ChosenCar(), std::optional<std::string>("sedan"));
}

TEST_F(Autoplay, TheScriptFileIsTheSamePlayThroughAsTheBuiltInOne) {
    const std::filesystem::path script =
        std::filesystem::path(CAMBER_CONTENT_DIR).parent_path() / "scripts" / "autoplay.txt";
    const camber_test::RunResult builtIn =
        camber_test::RunCamber("--headless --autoplay --data-dir '" + (dir_ / "a").string() + "'");
    const camber_test::RunResult file = camber_test::RunCamber("--headless --seed 1 --data-dir '" +
                                                               (dir_ / "b").string() + "' --script '" +
                                                               script.string() + "'");
    ASSERT_EQ(file.exitCode, 0) << file.output;
    const std::string table = SummaryWithoutWallTime(file.output);
    ASSERT_NE(table, "") << file.output;
    EXPECT_EQ(SummaryWithoutWallTime(builtIn.output), table);
}

TEST_F(Autoplay, AFailedCheckEndsTheRunWithExitCodeOneAndAMarkedSummary) {
    // Consent already given: the first step's check of the privacy question cannot hold.
    ASSERT_TRUE(engine::Prefs::OpenInDataDirectory(dir_ / "data"));
    engine::Prefs::SetInt("PP", 1);
    engine::Prefs::Close();
    const camber_test::RunResult run =
        camber_test::RunCamber("--headless --autoplay --data-dir '" + (dir_ / "data").string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("  steps           1 of "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("FAILED: scripts/autoplay.txt:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("expect-active Canvas/PanelPrivacy: expected active, found inactive"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Step 2:"), std::string::npos) << run.output;
}

TEST_F(Autoplay, KeepsItsProgressInAFreshFolderOfItsOwnAndRefusesAScriptBeside) {
    const camber_test::RunResult both = camber_test::RunCamber("--headless --autoplay --script x.txt");
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.output.find("options --autoplay and --script cannot be used together"), std::string::npos);

    // No --data-dir: a new folder under the temporary folder, never the player's own.
    const camber_test::RunResult run = camber_test::RunCamber(
        "--headless --autoplay --frames 5", "env -u CAMBER_DATA_DIR TMPDIR='" + dir_.string() + "' XDG_DATA_HOME='" +
                                                (dir_ / "home").string() + "'");
    EXPECT_NE(run.output.find("progress in " + dir_.string() + "/camber-autoplay-"), std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "home" / "camber" / "prefs.sqlite3"));
}

}  // namespace
