// The start screen played through scripts by the real executable, as a player's launches:
// the consent question on the first launch, the answer saved, later launches going straight on,
// and the garage loaded exactly once.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "engine/prefs/prefs.h"
#include "support/run_camber.h"
#include "support/temp_folder.h"

namespace {

using camber_test::RunResult;

// Counts matches that do not overlap, since each search resumes just after the last match. The
// part must not be empty: the search would find it again at the same place and never end.
size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Text the executable prints when the garage scene starts, so counting it counts the loads. If the
// wording changes there, the tests that expect one load fail, while the test that expects none
// goes on passing.
constexpr const char* GARAGE_LOADED = "Scene 1 'Garage' is running";

// Launches within one test share the same data folder, so what one launch saves the next one
// finds. Each test gets a fixture of its own and so begins with nothing saved.
class StartFlow : public ::testing::Test {
protected:
    void TearDown() override {
        // The preferences are opened in the test's own process. TearDown runs before the fixture's
        // members are destroyed, so they are closed before the folder is removed.
        engine::Prefs::Close();
    }

    // One launch of the game against this test's data folder, playing the script.
    RunResult Launch(const std::string& script, const std::string& extra = "") {
        // The number goes up before use, so the scripts are launch1.txt, launch2.txt and so on.
        // The script failure test looks for these names in the output.
        const std::filesystem::path file = dir_ / ("launch" + std::to_string(++launches_) + ".txt");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the game reads it.
        std::ofstream(file) << script;
        // The quotes keep a path with spaces in one piece. The extra text is added bare, so it can
        // hold an option and its value.
        return camber_test::RunCamber("--headless --data-dir '" + (dir_ / "data").string() + "' --script '" +
                                      file.string() + "' " + extra);
    }

    // Opens the saved preferences the launches left behind (after they ended).
    void OpenSavedPrefs() { ASSERT_TRUE(engine::Prefs::OpenInDataDirectory(dir_ / "data")); }

    camber_test::TempFolder folder_;  // this test's data folder, removed at the end
    // Refers into folder_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    const std::filesystem::path& dir_ = folder_.Path();
    int launches_ = 0;
};

TEST_F(StartFlow, FirstLaunchWaitsForTheConsentAnswer) {
    RunResult r = Launch(
        "wait 0.5\n"
        "expect-active Canvas/PanelPrivacy true\n"
        "expect-text Canvas/PanelPrivacy/ButtonAccept/Label Accept\n"
        "wait 8\n"
        "# well past the logo time: still asking, still on the start screen\n"
        "expect-active Canvas/PanelPrivacy true\n"
        "expect-active Canvas/PanelPrivacy/ButtonDecline true\n"
        "quit\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("quit after"), std::string::npos) << r.output;
    EXPECT_EQ(CountOf(r.output, GARAGE_LOADED), 0u) << r.output;
    OpenSavedPrefs();
    // HasKey tells a missing key from a stored 0, so this proves that nothing at all was written
    // without an answer.
    EXPECT_FALSE(engine::Prefs::HasKey("PP"));
    EXPECT_FALSE(engine::Prefs::HasKey("GDPR"));
}

TEST_F(StartFlow, AnAnswerIsSavedAndTheGarageLoadsOnce) {
    struct Case {
        const char* market;
        const char* button;
        bool accepted;
    };
    const Case cases[] = {
        {"Amazon", "ButtonAccept", true},
        {"GooglePlay", "ButtonAccept", true},
        {"Amazon", "ButtonDecline", false},
        {"AppStore", "ButtonDecline", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.market) + " " + c.button);
        // The cases share one fixture. Without this the second case would find the first one's
        // answer and never see the question.
        std::filesystem::remove_all(dir_ / "data");
        std::string script = std::string(
                                 "wait 0.5\n"
                                 "tap Canvas/PanelPrivacy/") +
                             c.button +
                             "\n"
                             "wait 0.1\n"
                             "expect-active Canvas/PanelPrivacy false\n"
                             "expect-active Canvas/Logo true\n"
                             "expect-pref PP 1\n";
        // The accepted answer in the Amazon build is kept for the next launches.
        if (c.accepted && std::string(c.market) == "Amazon") script += "expect-pref GDPR 1\n";
        // The logo stays 5 s, then fades and the garage loads; the rest shows no second load.
        script += "wait 9\nquit\n";
        RunResult r = Launch(script, std::string("--market ") + c.market);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("quit after"), std::string::npos) << r.output;
        EXPECT_EQ(CountOf(r.output, GARAGE_LOADED), 1u) << r.output;
        OpenSavedPrefs();
        // PP is 1 after declining as well as after accepting: it records that the question was
        // answered, not which answer was given.
        EXPECT_EQ(engine::Prefs::GetInt("PP"), 1);
        if (!c.accepted) {
            EXPECT_FALSE(engine::Prefs::HasKey("GDPR")) << "declining never stores consent";
        }
        // Closed in each round, because the next one deletes the data folder and launches the game
        // on it again. TearDown would come only after the last case.
        engine::Prefs::Close();
    }
}

TEST_F(StartFlow, ARelaunchSkipsTheQuestion) {
    // Quits 0.1 s after the tap, long before the logo time is over, so the answer has to be saved
    // without the garage ever loading.
    RunResult first = Launch(
        "wait 0.5\n"
        "tap Canvas/PanelPrivacy/ButtonDecline\n"
        "wait 0.1\n"
        "expect-pref PP 1\n"
        "quit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;

    // Plays for 9.1 s in all, enough for the logo to end and the garage to load, and looks for the
    // question both at the start and midway.
    RunResult again = Launch(
        "wait 0.1\n"
        "expect-active Canvas/PanelPrivacy false\n"
        "expect-active Canvas/Logo true\n"
        "wait 3\n"
        "expect-active Canvas/PanelPrivacy false\n"
        "wait 6\n"
        "quit\n");
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("quit after"), std::string::npos) << again.output;
    EXPECT_EQ(CountOf(again.output, GARAGE_LOADED), 1u) << again.output;
}

TEST_F(StartFlow, AScriptFailureNamesTheLineAndExitsOne) {
    RunResult failed = Launch(
        "wait 0.5\n"
        "\n"
        "expect-active Canvas/PanelPrivacy false\n"
        "quit\n");
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("launch1.txt:3: expect-active Canvas/PanelPrivacy: expected inactive, found active"),
              std::string::npos)
        << failed.output;

    RunResult malformed = Launch("wait 0.5\ntap\n");
    EXPECT_EQ(malformed.exitCode, 1) << malformed.output;
    EXPECT_NE(malformed.output.find("launch2.txt:2: tap needs an object path"), std::string::npos) << malformed.output;
    EXPECT_EQ(malformed.output.find("Stopped after"), std::string::npos) << "a malformed script runs no frame";
}

}  // namespace
