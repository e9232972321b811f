// The rate prompt over a run of the game: the play-time timer kept across scenes, the dialog at
// the end of the race that spans the ten-minute mark, and the answers remembered across launches.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/analytics.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "game/ads/rate_us.h"
#include "game/ads/rate_us_timer.h"
#include "support/temp_folder.h"

namespace {

constexpr double FRAME = 0.25;  // seconds per simulated frame, so that minutes pass quickly

class RatePrompt : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        Launch(true);
    }
    void TearDown() override {
        runtime_.reset();
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
    }

    // A new run of the game (preferences kept); the first scene carries the timer or not.
    void Launch(bool withTimer) {
        runtime_.reset();
        engine::ProcessState::SimulateRelaunch();
        engine::Application::SetHeadless(true);
        engine::Analytics::SetDataDirectory(folder_.Path());
        runtime_ = std::make_unique<engine::Runtime>(std::make_unique<engine::SimulatedClock>(FRAME));
        auto menu = std::make_unique<engine::Scene>("Menu", 0);
        if (withTimer) menu->CreateObject("RateUsTimer")->AddComponent<RateUsTimer>();
        runtime_->LoadScene(std::move(menu));
    }

    void Play(double minutes) { runtime_->RunFrames(static_cast<int>(minutes * 60 / FRAME)); }

    // A race scene with the race-end screen's rate dialog; its first frame runs.
    RateUs* StartRace() {
        auto race = std::make_unique<engine::Scene>("Race", 2);
        engine::SceneObject* dialog = race->CreateObject("DialogRateUs");
        dialog->SetActive(false);
        auto* rate = race->CreateObject("RaceEnd")->AddComponent<RateUs>();
        rate->dialogRateUs = dialog;
        runtime_->LoadScene(std::move(race));
        runtime_->RunFrame();
        return rate;
    }

    // What the race end does with the prompt; true when the dialog is up.
    bool FinishRace(RateUs* rate) {
        if (rate->enabled()) rate->ShowDialog();
        return rate->dialogRateUs->activeSelf();
    }

    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const auto& e : engine::Analytics::ReadAll()) names.push_back(e.event);
        return names;
    }

    camber_test::TempFolder folder_;
    std::unique_ptr<engine::Runtime> runtime_;
};

TEST_F(RatePrompt, OnlyTheRaceSpanningTenMinutesPrompts) {
    Play(5);
    RateUs* early = StartRace();
    Play(1);
    EXPECT_FALSE(FinishRace(early));  // minute 6: too soon

    Play(2);
    RateUs* spanning = StartRace();  // starts at minute 8 or so
    Play(3);
    EXPECT_TRUE(FinishRace(spanning));
    EXPECT_EQ(Events(), std::vector<std::string>{"Dialog RateUs Show"});
    spanning->OnBtnRateClose();

    RateUs* later = StartRace();  // the time ran out before this one began
    Play(1);
    EXPECT_FALSE(later->enabled());
    EXPECT_FALSE(FinishRace(later));
}

TEST_F(RatePrompt, TimerIsKeptAcrossScenesCountsGameTimeAndHasOneInstance) {
    RateUsTimer* timer = RateUsTimer::Instance();
    ASSERT_TRUE(timer);
    Play(2);
    StartRace();
    // A second timer in a later scene makes way for the first.
    auto copy = std::make_unique<engine::Scene>("Another", 3);
    copy->CreateObject("RateUsTimer")->AddComponent<RateUsTimer>()->delay = 5;
    runtime_->LoadScene(std::move(copy));
    runtime_->RunFrame();
    EXPECT_EQ(RateUsTimer::Instance(), timer);
    EXPECT_EQ(runtime_->FindObjectsOfType<RateUsTimer>().size(), 1u);
    EXPECT_NEAR(timer->delay, 600 - 120, 1.0);

    engine::Time::SetTimeScale(0);
    Play(20);  // paused: nothing counts
    EXPECT_NEAR(timer->delay, 600 - 120, 1.0);
    EXPECT_FALSE(timer->ready);
    engine::Time::SetTimeScale(1);
    Play(8.1);
    EXPECT_TRUE(timer->ready);
    EXPECT_EQ(timer->delay, 0.0f);
}

TEST_F(RatePrompt, YesOpensTheStoreAndEndsThePromptForGood) {
    Play(9);
    RateUs* rate = StartRace();
    Play(2);
    ASSERT_TRUE(FinishRace(rate));
    engine::Log::Capture log;
    rate->OnBtnRateYes();
    EXPECT_TRUE(log.Contains(engine::Application::StorePageUrl()));
    EXPECT_NE(engine::Application::StorePageUrl().find("/store/apps/details?id="), std::string::npos);
    EXPECT_FALSE(rate->dialogRateUs->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt(RateUs::PREF_KEY), 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Dialog RateUs Show", "Dialog RateUs Button Yes Pressed"}));

    Launch(true);
    Play(9);
    RateUs* next = StartRace();
    Play(2);
    EXPECT_FALSE(next->enabled());
    EXPECT_FALSE(FinishRace(next));
}

TEST_F(RatePrompt, CloseLeavesALaterRunEligible) {
    Play(9);
    RateUs* rate = StartRace();
    Play(2);
    ASSERT_TRUE(FinishRace(rate));
    rate->OnBtnRateClose();
    EXPECT_FALSE(rate->dialogRateUs->activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt(RateUs::PREF_KEY, -1), 0);
    EXPECT_EQ(Events().back(), "Dialog RateUs Button Close Pressed");

    Launch(true);
    Play(9);
    RateUs* next = StartRace();
    Play(2);
    EXPECT_TRUE(FinishRace(next));
}

TEST_F(RatePrompt, NoTimerNoPrompt) {
    Launch(false);
    RateUs* rate = StartRace();
    Play(12);
    EXPECT_FALSE(FinishRace(rate));
    EXPECT_TRUE(Events().empty());
}

}  // namespace
