/*
 * Drives PauseMenu with simulated back presses and focus changes and expects its Paused flag, its
 * panel and the time scale to move together, until the race has ended and nothing can be paused.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/race/pause_menu.h"
#include "race_fixture.h"

namespace {

using race_test::RaceScene;

class Pausing : public RaceScene {
protected:
    void SetUp() override {
        RaceScene::SetUp();
        runtime->inputStep = [] { engine::Input::BeginFrame(); };
        Ranking();
        engine::SceneObject* object = scene().CreateObject("PauseMenu");
        menu = object->AddComponent<PauseMenu>();
        menu->pausePanel = scene().CreateObject("PausePanel");
        menu->pausePanel->SetActive(false);
        menu->gameOver = gameOver;
        runtime->RunFrame();
    }
    void TearDown() override {
        // The scale is static, so a test that ended paused would leave 0 to the next one.
        engine::Time::SetTimeScale(1.0f);
        RaceScene::TearDown();
    }
    void Back() {
        engine::Input::PressBack();
        // One press must toggle once: were it seen in the second frame too, the pause would be
        // undone.
        runtime->RunFrames(2);
    }
    PauseMenu* menu = nullptr;
};

TEST_F(Pausing, BackKeyAndFocusLossPauseBackKeyAndResumeGoOn) {
    Back();
    EXPECT_TRUE(menu->Paused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(menu->pausePanel->activeSelf());
    Back();
    EXPECT_FALSE(menu->Paused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(menu->pausePanel->activeSelf());

    runtime->SendApplicationFocus(false);
    EXPECT_TRUE(menu->Paused());
    runtime->SendApplicationFocus(true);  // coming back keeps the pause until the player resumes
    EXPECT_TRUE(menu->Paused());
    menu->Resume();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(Pausing, NothingToPauseOnceTheRaceHasEnded) {
    // Ends the race directly, without a car or laps.
    gameOver->GameOverF(1);
    Back();
    EXPECT_FALSE(menu->Paused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
