// The self-running button and panel effects: pulse and sweep timings on capped real time, press
// easing, the resizer's turning points, sprite flipping, the intro-then-idle clip sequence and
// switching a panel off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/animated_button.h"
#include "game/shell/animation_btn.h"
#include "game/shell/button_blink.h"
#include "game/shell/button_press_animation.h"
#include "game/shell/button_scale.h"
#include "game/shell/button_scale1.h"
#include "game/shell/canvas_group_manager.h"
#include "game/shell/ui_resizer.h"

namespace {

using engine::Vector3;

// Frames last exactly the time the simulated clock is given, so the tests can turn seconds into
// frame counts however slowly the machine runs them.
class ShellAnimations : public ::testing::Test {
protected:
    explicit ShellAnimations(double frame = 1.0 / 60)
        : runtime(std::make_unique<engine::SimulatedClock>(frame)) {}
    // The time scale is static. Without this, a test that pauses the game would leave the next one
    // paused.
    ~ShellAnimations() override { engine::Time::SetTimeScale(1); }

    // A UI object with a rectangle; components are added by the test.
    engine::SceneObject* Element(const char* name, engine::SceneObject* parent = nullptr) {
        // The rectangle shares its scale with the object's transform: several tests hand the
        // RectTransform to a component and then read the result through transform().
        engine::SceneObject* o = runtime.CreateObject(name, parent);
        o->AddComponent<engine::RectTransform>();
        return o;
    }
    void SetFrameTime(double seconds) {
        // The cast is unchecked. It holds because the constructor installs a SimulatedClock and
        // the fixture never swaps it.
        static_cast<engine::SimulatedClock&>(runtime.clock()).SetFrameTime(seconds);
    }

    engine::Runtime runtime;
};

// Scale x after each of count frames.
std::vector<float> TraceScale(engine::Runtime& runtime, engine::Transform& t, int count) {
    // Each sample is taken after its frame has run, so element 0 is the scale after the first
    // frame, not the starting scale.
    std::vector<float> trace;
    for (int i = 0; i < count; ++i) {
        runtime.RunFrame();
        trace.push_back(t.localScale().x);
    }
    return trace;
}

TEST_F(ShellAnimations, ButtonScale1PulsesAndRestsOnRealTimeWhilePaused) {
    engine::SceneObject* button = Element("Play");
    button->AddComponent<ButtonScale1>();  // speed 1 per second, up to 1.1, rest 1 s
    // With game time stopped, movement can only come from real time.
    engine::Time::SetTimeScale(0);

    const std::vector<float> trace = TraceScale(runtime, button->transform(), 240);
    // At speed 1 one frame moves the scale by 1/60, about 0.0167. That is just under the 0.017 s
    // cap tested below, so the cap does not show here.
    const float step = 1.0f / 60;
    EXPECT_NEAR(trace[0], 1 + step, 1e-5);
    const float top = *std::max_element(trace.begin(), trace.end());
    const float bottom = *std::min_element(trace.begin(), trace.end());
    // The pulse turns only after it has passed a limit, so it overshoots by up to one step: the
    // top lies between 1.1 and about 1.1167, the bottom between about 0.9833 and 1.
    EXPECT_GT(top, 1.1f);
    EXPECT_LE(top, 1.1f + step + 1e-5f);
    EXPECT_LT(bottom, 1.0f);
    EXPECT_GE(bottom, 1.0f - step - 1e-5f);

    // The first rest: the scale holds below 1 for one second of real time, then grows again.
    size_t restStart = 0;
    while (restStart < trace.size() && trace[restStart] >= 1) ++restStart;
    ASSERT_LT(restStart, trace.size());
    // Exact comparison of floats works here because the scale is left alone during the rest; one
    // more step would change it.
    size_t restEnd = restStart;
    while (restEnd + 1 < trace.size() && trace[restEnd + 1] == trace[restStart]) ++restEnd;
    // One second is 60 frames; the range allows for rounding in the summed frame times and for the
    // frames at either edge. Pulse and rest take roughly 75 of the 240 frames, so reading restEnd
    // + 1 stays inside the trace.
    const size_t restFrames = restEnd - restStart + 1;
    EXPECT_GE(restFrames, 59u);
    EXPECT_LE(restFrames, 62u);
    EXPECT_GT(trace[restEnd + 1], trace[restEnd]);
}

TEST_F(ShellAnimations, RealTimeEffectsCapTheirStepButNotTheirPauses) {
    // Frames of 0.1 s are far above the 0.017 s cap, so capped and uncapped time give clearly
    // different results.
    SetFrameTime(0.1);
    engine::SceneObject* pulse = Element("Pulse");
    pulse->AddComponent<ButtonScale1>();
    engine::SceneObject* shine = Element("Shine");
    auto* blink = shine->AddComponent<ButtonBlink>();
    // At 1000 units per second a capped frame moves the shine by 17 units; an uncapped one would
    // move it by 100, the whole sweep at once.
    blink->speedSpark = 1000;
    blink->time = 0.5f;

    runtime.RunFrame();
    EXPECT_NEAR(pulse->transform().localScale().x, 1.017f, 1e-5);  // 0.017 s, not 0.1 s
    auto* rect = shine->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rect->localPosition().x, -50 + 17, 1e-3);

    runtime.RunFrames(5);  // -50 + 6 x 17 = 52: the sweep has reached its end
    EXPECT_GE(rect->localPosition().x, 50);
    runtime.RunFrames(5);  // the pause counts 0.1 s per frame up to 0.5 s
    EXPECT_GE(rect->localPosition().x, 50);
    // The frame after the pause has filled up puts the shine back at its start and clears t, so
    // the next pause counts its full 0.5 s again.
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(rect->localPosition().x, -50);
    EXPECT_FLOAT_EQ(blink->t, 0);
}

TEST_F(ShellAnimations, ButtonScaleStartsAfterTheFirstFrameAndSweepsItsSpark) {
    engine::SceneObject* button = Element("Button");
    engine::SceneObject* spark = Element("Spark", button);
    auto* scale = button->AddComponent<ButtonScale>();
    scale->speedScale = 1;
    scale->speedSpark = 600;  // 10 units per frame
    scale->spark = spark->GetComponent<engine::RectTransform>();
    engine::Time::SetTimeScale(0);

    // This frame only puts the spark at its starting corner and sets init; the scale does not move
    // until the next one.
    runtime.RunFrame();  // waits for the end of its first frame
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1);
    auto* sparkRect = spark->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(sparkRect->localPosition().x, -50);
    EXPECT_FLOAT_EQ(sparkRect->localPosition().y, -50);
    EXPECT_TRUE(scale->init);

    // Frame by frame: the scale pulses while the spark sweeps from -50 to 50 in 10 frames,
    // rests for 2 s of real time, and goes back to the start.
    std::vector<float> trace;
    // -1 means not seen yet. If the spark never returned, reset would stay -1 and the difference
    // below would be negative, so the test would fail rather than pass by accident.
    int sweepEnd = -1, reset = -1;
    for (int frame = 1; frame <= 200 && reset < 0; ++frame) {
        runtime.RunFrame();
        trace.push_back(button->transform().localScale().x);
        const float x = sparkRect->localPosition().x;
        if (sweepEnd < 0 && x >= 50) sweepEnd = frame;
        // The return writes the start value itself, so an exact comparison finds it. Asking for
        // sweepEnd first keeps the start of the sweep from counting as the return.
        if (sweepEnd > 0 && x == -50) reset = frame;
    }
    EXPECT_GT(trace[0], 1);
    const float top = *std::max_element(trace.begin(), trace.end());
    const float bottom = *std::min_element(trace.begin(), trace.end());
    EXPECT_GT(top, 1.15f);
    EXPECT_LE(top, 1.15f + 1.0f / 60 + 1e-5f);
    EXPECT_LT(bottom, 1.0f);
    // The way from -50 to 50 is 100 units, at 10 per frame.
    EXPECT_EQ(sweepEnd, 10);
    // Two seconds are 120 frames, with up to two more for rounding and for the frame that notices
    // the end.
    EXPECT_GE(reset - sweepEnd, 120);
    EXPECT_LE(reset - sweepEnd, 122);
    EXPECT_FLOAT_EQ(sparkRect->localPosition().y, -50);
}

TEST_F(ShellAnimations, ButtonPressAnimationEasesASixthOfTheGapPerFrame) {
    engine::SceneObject* button = Element("Button");
    auto* group = button->AddComponent<engine::CanvasGroup>();
    group->alpha = 0.8f;
    // While the object is inactive the component is not enabled, so button, group and the pressed
    // values are all set before it remembers the resting state.
    button->SetActive(false);
    auto* press = button->AddComponent<ButtonPressAnimation>();
    press->button = button->GetComponent<engine::RectTransform>();
    press->group = group;
    press->pressedScale = {0.5f, 0.5f, 1};
    press->pressedAlpha = 0.2f;
    button->SetActive(true);  // remembers scale 1 and alpha 0.8

    engine::PointerEventData data;
    press->OnPointerDown(data);
    // At a sixth per frame, 60 frames leave 0.5 x (5/6)^60 of the gap, about 0.00001, well inside
    // the tolerance.
    runtime.RunFrames(60);
    EXPECT_NEAR(button->transform().localScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(group->alpha, 0.2f, 1e-4);

    press->OnPointerUp(data);
    // The gaps are measured from the resting values, scale 1 and alpha 0.8. The scale gap runs
    // from 0.5 to about 0.417, then 0.347, and is still about 0.2 after five frames.
    float gap = 1 - button->transform().localScale().x;
    float alphaGap = 0.8f - group->alpha;
    for (int i = 0; i < 5; ++i) {
        runtime.RunFrame();
        const float nextGap = 1 - button->transform().localScale().x;
        const float nextAlphaGap = 0.8f - group->alpha;
        EXPECT_NEAR(nextGap, gap * 5 / 6, 1e-5);
        EXPECT_NEAR(nextAlphaGap, alphaGap * 5 / 6, 1e-5);
        gap = nextGap;
        alphaGap = nextAlphaGap;
    }
    EXPECT_GT(gap, 0);  // only ever approaches the origin

    press->OnPointerDown(data);
    // The object goes away while pressed and no pointer-up follows, so enabling has to clear the
    // press or the button would stay shrunk.
    button->SetActive(false);
    button->SetActive(true);  // enabling releases it
    EXPECT_FALSE(press->isPressed);

    engine::Time::SetTimeScale(0);  // game time: holds while paused
    const float held = button->transform().localScale().x;
    runtime.RunFrames(3);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, held);
}

TEST_F(ShellAnimations, UIResizerGrowsFirstAndTurnsWithinEpsOfEitherEnd) {
    engine::SceneObject* badge = Element("Badge");
    auto* resizer = badge->AddComponent<UIResizer>();
    resizer->target = badge->GetComponent<engine::RectTransform>();
    resizer->minScaleValue = 0.8f;
    resizer->maxScaleValue = 1.2f;
    resizer->speed = 1.2f;

    // A whole swing between the turning points takes about 42 frames, so 120 frames pass both ends
    // more than once.
    const std::vector<float> trace = TraceScale(runtime, badge->transform(), 120);
    EXPECT_GT(trace[0], 1);
    // Both x and y move, so each moves speed x dt / sqrt(2) per frame.
    const float step = 1.2f / 60 / std::sqrt(2.0f);
    const float top = *std::max_element(trace.begin(), trace.end());
    const float bottom = *std::min_element(trace.begin(), trace.end());
    // The turn comes within 0.05 of a limit, at 1.15 and 0.85 instead of 1.2 and 0.8, and may
    // overshoot by one step.
    EXPECT_GT(top, 1.15f);
    EXPECT_LE(top, 1.15f + step + 1e-5f);
    EXPECT_LT(bottom, 0.85f);
    EXPECT_GE(bottom, 0.85f - step - 1e-5f);
    EXPECT_FLOAT_EQ(badge->transform().localScale().z, 1);
}

TEST_F(ShellAnimations, AnimatedButtonFlipsSpritesAndGoesOnAfterReenabling) {
    // 1/32 s has an exact binary value, so a period of 0.25 s is exactly 8 frames.
    SetFrameTime(1.0 / 32);
    engine::SceneObject* o = Element("Coin");
    auto* image = o->AddComponent<engine::Image>();
    o->SetActive(false);
    auto* button = o->AddComponent<AnimatedButton>();
    button->timePeriod = 0.25f;
    // Only the names are compared, so the sprites need neither a texture nor an area.
    for (const char* name : {"a", "b", "c"})
        button->sprites.push_back(std::make_shared<engine::Sprite>(name, nullptr, engine::Rect{}));
    button->image = image;
    o->SetActive(true);

    // An image without a sprite reads as "none", which gives a readable failure instead of a null
    // access.
    auto shown = [&] { return image->sprite ? image->sprite->name() : std::string("none"); };
    runtime.RunFrame();
    EXPECT_EQ(shown(), "a");
    runtime.RunFrames(7);  // 0.25 s
    EXPECT_EQ(shown(), "b");
    runtime.RunFrames(16);
    EXPECT_EQ(shown(), "a");  // wrapped round after "c"

    button->SetEnabled(false);
    runtime.RunFrames(16);
    EXPECT_EQ(shown(), "a");
    button->SetEnabled(true);
    // It was disabled right after a flip, so a full period of 8 frames passes before "b" appears.
    runtime.RunFrames(8);
    EXPECT_EQ(shown(), "b");

    button->sprites.clear();  // nothing to show: no crash, the index stays
    runtime.RunFrames(16);
    EXPECT_EQ(button->index, 1);
}

class AnimationBtnTest : public ShellAnimations {
protected:
    // Exact 1/32 s frames make the 0.5 s intro 16 frames and the 0.25 s delay 8.
    AnimationBtnTest() : ShellAnimations(1.0 / 32) {}

    engine::Animation* Button(float waitSec) {
        engine::SceneObject* o = Element("MapButton");
        // Kept inactive until clips and delay are in place, so neither component wakes without
        // them.
        o->SetActive(false);
        auto* anim = o->AddComponent<engine::Animation>();
        engine::AnimationClip intro;
        intro.name = "MapBtns_1";
        intro.length = 0.5f;
        engine::AnimationClip idle;
        idle.name = AnimationBtn::IDLE_CLIP;
        idle.wrapMode = engine::AnimationWrapMode::Loop;
        anim->inlineClips = {intro, idle};
        o->AddComponent<AnimationBtn>()->waitSec = waitSec;
        o->SetActive(true);
        return anim;
    }
};

TEST_F(AnimationBtnTest, WithoutDelayTheIdleClipFollowsTheIntroLength) {
    engine::Animation* anim = Button(0);
    runtime.RunFrames(15);
    EXPECT_TRUE(anim->IsPlaying("MapBtns_1"));  // never stopped first
    // The wait starts at the end of frame 1 and takes 16 frames, so the idle clip is due at frame
    // 17; the checks at frames 15 and 18 lie on either side.
    runtime.RunFrames(3);  // 0.5 s after the end of the first frame
    EXPECT_TRUE(anim->IsPlaying("MapBtns_2"));
}

TEST_F(AnimationBtnTest, ADelayStopsTheIntroAndPlaysItAfterwards) {
    engine::Animation* anim = Button(0.25f);
    runtime.RunFrame();
    EXPECT_FALSE(anim->isPlaying());
    runtime.RunFrames(6);
    EXPECT_FALSE(anim->isPlaying());
    // The delay ends at frame 9, between the checks at frames 7 and 10. The intro then runs its 16
    // frames until frame 25, between the checks at frames 24 and 28.
    runtime.RunFrames(3);
    EXPECT_TRUE(anim->IsPlaying("MapBtns_1"));
    runtime.RunFrames(14);
    EXPECT_TRUE(anim->IsPlaying("MapBtns_1"));
    runtime.RunFrames(4);
    EXPECT_TRUE(anim->IsPlaying("MapBtns_2"));
}

TEST_F(ShellAnimations, CanvasGroupManagerDisableSwitchesThePanelOffByName) {
    engine::SceneObject* panel = Element("Panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    auto* manager = panel->AddComponent<CanvasGroupManager>();
    // The call goes through the registry by name, so the test also fails if the method can no
    // longer be reached that way.
    ASSERT_TRUE(engine::ComponentRegistry::CallMethod(*manager, "Disable"));
    // Alpha alone would only hide the panel; the two flags must go as well, or it could still take
    // input while invisible.
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
}

}  // namespace
