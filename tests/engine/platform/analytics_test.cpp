/*
 * Checks that events recorded through Analytics reach a file as JSON lines and can be read back.
 * Analytics is used through static calls, so the fixture simulates a relaunch before and after
 * each test to keep state from passing between them. Each test points the service at its own
 * temporary folder, then compares the raw file, what ReadAll returns, or both.
 */
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "support/temp_folder.h"

namespace {

using engine::Analytics;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ProcessState::SimulateRelaunch(); }
    void TearDown() override { engine::ProcessState::SimulateRelaunch(); }
    camber_test::TempFolder folder;
};

TEST_F(AnalyticsTest, EachEventIsOneEscapedJsonLineWithItsUtcTime) {
    Analytics::SetDataDirectory(folder.Path());
    Analytics::CustomEvent("Player Buy Car3");
    Analytics::CustomEvent("quote \" back \\ line \n end");

    const std::string file = camber_test::ReadBytes(folder / "analytics.jsonl");
    std::istringstream lines(file);
    std::string first, second, extra;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_TRUE(std::regex_match(
        first, std::regex(R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","event":"Player Buy Car3"\})")))
        << first;
    // The raw string looks for a backslash followed by n, not a real line break, which would have
    // split the event in two and failed the line count above.
    EXPECT_NE(second.find(R"("event":"quote \" back \\ line \n end")"), std::string::npos) << second;

    auto events = Analytics::ReadAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "Player Buy Car3");
    EXPECT_EQ(events[1].event, "quote \" back \\ line \n end");
    // 10 characters of date, the T, 12 of time down to milliseconds, and the Z make 24.
    EXPECT_EQ(events[0].time.size(), 24u);
}

TEST_F(AnalyticsTest, NothingIsLostBeforeTheFolderIsSetOrAfterATornLine) {
    Analytics::CustomEvent("early");
    engine::Log::Capture log;
    Analytics::CustomEvent("");
    EXPECT_TRUE(log.Contains("without a name"));

    // "early" was recorded with no folder set and must still come back, while the nameless event
    // leaves only a log entry.
    Analytics::SetDataDirectory(folder.Path());
    {
        std::string text = camber_test::ReadBytes(folder / "analytics.jsonl");
        camber_test::WriteBytes(folder / "analytics.jsonl", text + "{\"time\":\"2024-01-01T00:0");  // a crash mid-line
    }
    Analytics::CustomEvent("later");  // on a line of its own, not glued to the torn one
    auto events = Analytics::ReadAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "early");
    EXPECT_EQ(events[1].event, "later");
    EXPECT_TRUE(log.Contains("Skipped line"));
}

}  // namespace
