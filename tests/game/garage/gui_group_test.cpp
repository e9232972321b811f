// GUIGroup: fade timings on real time, stage transitions, restarts mid-fade, reference-rectangle
// placement, delayed calls by name, and the show and hide sounds.

#include "game/garage/gui_group.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component_registry.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/data/game_data.h"

namespace {

using Stage = GUIGroup::Stage;

constexpr double FRAME = 1.0 / 32;  // seconds; with a fade of 4 frames every timer is exact
constexpr float FADE = 0.125f;

class GUIGroupTest : public ::testing::Test {
protected:
    GUIGroupTest() {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
        engine::Audio::Init({.tryDevice = false});
        runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::SimulatedClock>(FRAME));
    }
    ~GUIGroupTest() override {
        runtime.reset();
        engine::Audio::Shutdown();
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }

    // A panel (inactive unless active is set) with a rectangle, a canvas group and a GUIGroup
    // configured by setup before it wakes.
    GUIGroup* Panel(bool active = false, const std::function<void(GUIGroup&)>& setup = {}) {
        engine::SceneObject* object = runtime->CreateObject("Panel");
        object->SetActive(false);
        object->AddComponent<engine::RectTransform>();
        group = object->AddComponent<engine::CanvasGroup>();
        auto* gui = object->AddComponent<GUIGroup>();
        gui->fadeDuration = FADE;
        if (setup) setup(*gui);
        if (active) object->SetActive(true);
        return gui;
    }
    static engine::AudioClipPtr Clip(const char* name) {
        return engine::AudioClip::Tone(name, 440, 5.0f);  // long enough to outlast every test
    }
    static size_t SoundsPlaying() { return engine::Audio::Backend().ActiveVoiceCount(); }

    std::unique_ptr<engine::Runtime> runtime;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(GUIGroupTest, FadesInAndOutOnRealTimeWhileTheGameIsPaused) {
    GUIGroup* gui = Panel();
    engine::Time::SetTimeScale(0);
    gui->Show();
    EXPECT_TRUE(gui->gameObject().activeSelf());
    EXPECT_EQ(gui->CurrentStage(), Stage::SHOWING);

    // The first frame renders the starting point of the step; completion is seen on the first
    // frame whose timer had already reached the fade length.
    const float fadeIn[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float alpha : fadeIn) {
        runtime->RunFrame();
        EXPECT_FLOAT_EQ(group->alpha, alpha);
        EXPECT_EQ(gui->CurrentStage(), Stage::SHOWING);
    }
    runtime->RunFrame();
    EXPECT_EQ(gui->CurrentStage(), Stage::SHOWN);
    EXPECT_TRUE(gui->IsShown());

    gui->Hide();
    EXPECT_EQ(gui->CurrentStage(), Stage::HIDING);
    EXPECT_FALSE(gui->IsShown());
    const float fadeOut[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float alpha : fadeOut) {
        runtime->RunFrame();
        EXPECT_FLOAT_EQ(group->alpha, alpha);
        EXPECT_TRUE(gui->gameObject().activeSelf());
    }
    runtime->RunFrame();  // the timer went below 0 on the frame before
    EXPECT_EQ(gui->CurrentStage(), Stage::NONE);
    EXPECT_FALSE(gui->gameObject().activeSelf());
    engine::Time::SetTimeScale(1);
}

TEST_F(GUIGroupTest, TheDefaultFadeTakesATenthOfASecond) {
    runtime = std::make_unique<engine::Runtime>();  // 60 frames per second
    GUIGroup* gui = Panel(false, [](GUIGroup& g) { g.fadeDuration = 0.1f; });
    gui->Show();
    int frames = 0;
    while (gui->CurrentStage() == Stage::SHOWING && frames < 100) {
        runtime->RunFrame();
        ++frames;
    }
    // 6 frames of 1/60 s reach 0.1 s (give or take the rounding of the sum); one more sees it.
    EXPECT_GE(frames, 7);
    EXPECT_LE(frames, 8);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(GUIGroupTest, WithoutFadeShowingAndHidingCompleteWithinTheCall) {
    GUIGroup* gui = Panel(false, [](GUIGroup& g) {
        g.fade = false;
        g.useScale = true;
        g.minScale = 0.5f;
        g.maxScale = 1;
    });
    gui->Show();
    EXPECT_EQ(gui->CurrentStage(), Stage::SHOWN);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(gui->transform().localScale(), engine::Vector3(1, 1, 1));

    gui->Hide();
    EXPECT_EQ(gui->CurrentStage(), Stage::NONE);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_EQ(gui->transform().localScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(gui->gameObject().activeSelf());
}

TEST_F(GUIGroupTest, HideMidShowJumpsToFullAndShowMidHideRestartsFromZero) {
    GUIGroup* gui = Panel(false, [](GUIGroup& g) { g.useScale = true; });
    gui->Show();
    runtime->RunFrames(2);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(gui->transform().localScale().x, 0.75f);

    gui->Show();  // already showing: nothing
    EXPECT_FLOAT_EQ(gui->Timer(), 0.0625f);

    gui->Hide();  // hiding starts from fully shown, not from where the fade was
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);

    gui->Show();  // showing starts again from nothing
    EXPECT_EQ(gui->CurrentStage(), Stage::SHOWING);
    EXPECT_FLOAT_EQ(gui->Timer(), 0);
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
}

TEST_F(GUIGroupTest, EnablingResetsTheStageAndAnIdleActivePanelCountsAsShown) {
    GUIGroup* gui = Panel(true);
    EXPECT_EQ(gui->CurrentStage(), Stage::NONE);
    EXPECT_TRUE(gui->IsShown());
    gui->SetVisible(true);  // shown already: nothing starts
    EXPECT_EQ(gui->CurrentStage(), Stage::NONE);

    gui->gameObject().SetActive(false);
    gui->Hide();  // an inactive panel ends hidden at once instead of waiting half-way
    EXPECT_EQ(gui->CurrentStage(), Stage::NONE);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(gui->gameObject().activeSelf());
    gui->gameObject().SetActive(true);
    EXPECT_EQ(gui->CurrentStage(), Stage::NONE);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    // Hidden with a fade, then switched on directly: drawn as shown, not left at alpha 0.
    gui->Hide();
    runtime->RunFrames(10);
    ASSERT_FALSE(gui->gameObject().activeSelf());
    ASSERT_FLOAT_EQ(group->alpha, 0.0f);
    gui->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(gui->IsShown());

    gui->SetVisible(false);
    EXPECT_EQ(gui->CurrentStage(), Stage::HIDING);
    gui->SetVisible(true);
    EXPECT_EQ(gui->CurrentStage(), Stage::SHOWING);
}

TEST_F(GUIGroupTest, DelayedShowAndHideRunByNameOnGameTime) {
    GUIGroup* gui = Panel(false, [](GUIGroup& g) { g.fade = false; });
    ASSERT_TRUE(engine::ComponentRegistry::CallMethod(*gui, "Show", 0.25f));  // what a button calls
    runtime->RunFrames(7);
    EXPECT_FALSE(gui->gameObject().activeSelf());
    runtime->RunFrame();  // 8 frames of 1/32 s
    EXPECT_TRUE(gui->gameObject().activeSelf());
    EXPECT_EQ(gui->CurrentStage(), Stage::SHOWN);

    gui->Hide(0.125f);
    runtime->RunFrames(3);
    EXPECT_TRUE(gui->gameObject().activeSelf());
    runtime->RunFrame();
    EXPECT_FALSE(gui->gameObject().activeSelf());

    ASSERT_TRUE(engine::ComponentRegistry::CallMethod(*gui, "SetVisible", true));
    EXPECT_TRUE(gui->gameObject().activeSelf());
}

TEST_F(GUIGroupTest, ShowingCarriesThePanelFromItsReferenceRectangleToItsOrigin) {
    engine::SceneObject* from = runtime->CreateObject("From");
    auto* fromRect = from->AddComponent<engine::RectTransform>();
    fromRect->anchoredPosition = {200, 100};
    fromRect->sizeDelta = {20, 40};
    fromRect->anchorMin = {0, 0};
    fromRect->anchorMax = {1, 1};
    from->transform().SetLocalScale({0.5f, 0.5f, 1});
    from->transform().SetEulerAngles({0, 0, 80});

    GUIGroup* gui = Panel(false, [&](GUIGroup& g) {
        g.showFrom = fromRect;
        g.useScale = true;  // ignored while a reference rectangle is set
    });
    auto* rect = gui->GetComponent<engine::RectTransform>();
    const engine::Vector3 origin = rect->position();
    const engine::Vector3 start = fromRect->position();
    gui->Show();
    runtime->RunFrame();  // t = 0: at the reference rectangle
    EXPECT_FLOAT_EQ(rect->position().x, start.x);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 40);
    runtime->RunFrames(2);  // t = 0.5
    EXPECT_FLOAT_EQ(rect->position().x, (start.x + origin.x) / 2);
    EXPECT_FLOAT_EQ(rect->position().y, (start.y + origin.y) / 2);
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 60);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.25f);
    EXPECT_NEAR(gui->transform().eulerAngles().z, 40, 1e-3);
    EXPECT_FLOAT_EQ(gui->transform().localScale().x, 0.75f);
    EXPECT_FLOAT_EQ(gui->transform().localScale().z, 0.5f);  // towards the origin's z of 0
    runtime->RunFrames(3);
    EXPECT_EQ(gui->CurrentStage(), Stage::SHOWN);
    EXPECT_FLOAT_EQ(rect->position().x, origin.x);
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 100);
    EXPECT_FLOAT_EQ(gui->transform().localScale().x, 1);
}

TEST_F(GUIGroupTest, BothSoundsPlayOnlyWhileAudioSettingsIsOne) {
    struct Case { const char* label; bool set; int value; size_t showSounds; } cases[] = {
        {"absent", false, 0, 1}, {"on", true, 1, 1}, {"off", true, 0, 0}, {"other", true, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Audio::Init({.tryDevice = false});  // a fresh backend: no voices
        if (c.set) GameData::SetInt("AudioSettings", c.value);
        GUIGroup* gui = Panel(false, [](GUIGroup& g) {
            g.showClip = Clip("Show");
            g.hideClip = Clip("Hide");
        });
        gui->Show();
        EXPECT_EQ(SoundsPlaying(), c.showSounds);
        gui->Show();  // shown already: not even the sound
        EXPECT_EQ(SoundsPlaying(), c.showSounds);
        gui->Hide();
        EXPECT_EQ(SoundsPlaying(), 2 * c.showSounds);
        engine::Destroy(&gui->gameObject());
        runtime->RunFrame();
    }
}

TEST_F(GUIGroupTest, ShowingAnInactiveAutoShowPanelBeginsTwice) {
    GUIGroup* gui = Panel(false, [](GUIGroup& g) {
        g.autoShow = true;
        g.showClip = Clip("Show");
    });
    gui->Show();
    EXPECT_EQ(SoundsPlaying(), 2u);
    EXPECT_EQ(gui->CurrentStage(), Stage::SHOWING);
}

}  // namespace
