/*
 * Runs the routines of CoroutineUtility on a simulated clock and checks the exact frame on which
 * each one acts and when it ends. Delayed and repeating actions follow scaled time and stall at
 * time scale 0, while the real-time wait and the unscaled update go on. The routines belong to a
 * host component on a root object, so counting that host's routines shows whether one has finished
 * or been stopped. For the unscaled update, probes on a parent and its child write their hooks
 * into one shared trace, which shows the order of delivery. Time is static and is reset around
 * every test.
 */
#include "game/shell/coroutine_utility.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace {

using engine::Time;

// Runs the utility's routines.
struct Host : engine::Component {};

// Records the per-frame hooks it receives; a FixedUpdate outside a physics step can only come
// from the unscaled-time update.
struct HookProbe : engine::Component {
    // Not owned, and every hook writes through it without a check, so it must be set before the
    // first frame reaches the probe.
    std::vector<std::string>* trace = nullptr;
    std::string tag;
    int drivenFixedUpdates = 0;
    void Update() override { trace->push_back(tag + "Update"); }
    void LateUpdate() override { trace->push_back(tag + "LateUpdate"); }
    void FixedUpdate() override {
        if (!Time::InFixedStep()) ++drivenFixedUpdates;
        trace->push_back(tag + "FixedUpdate");
    }
    void OnGUI() override { trace->push_back(tag + "GUI"); }
};

// 1/64 s frames add up exactly, so the expected frame numbers below carry no rounding.
constexpr double FRAME = 1.0 / 64.0;

class CoroutineUtilityTest : public ::testing::Test {
protected:
    CoroutineUtilityTest() {
        // Reset before the runtime exists, so frame counts start from zero; some tests below
        // compare absolute frame numbers.
        Time::Reset();
        runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::SimulatedClock>(FRAME));
        runtime->LoadScene(std::make_unique<engine::Scene>("Test", 1));
        root = runtime->CreateObject("Root")->AddComponent<Host>();
    }
    ~CoroutineUtilityTest() override {
        // The runtime goes first, while the time state it ran on is still in place.
        runtime.reset();
        Time::Reset();
    }

    // Routines still alive on the root. One that ends by itself or is stopped leaves the count.
    size_t Routines() { return runtime->routines().Count(root); }

    std::unique_ptr<engine::Runtime> runtime;
    Host* root = nullptr;
};

TEST_F(CoroutineUtilityTest, DoActsOnceAfterTheScaledDelay) {
    int calls = 0;
    float delay = 0.25f;
    CoroutineUtility::Do(root, [&] { ++calls; }, delay);
    delay = 10.0f;  // the routine keeps its own copy
    // 0.25 s is 16 frames of 1/64 s, so after 15 the action must still be waiting.
    runtime->RunFrames(15);
    EXPECT_EQ(calls, 0);
    runtime->RunFrame();  // 16 frames of 1/64 s
    EXPECT_EQ(calls, 1);
    // More than two further delays pass, which shows that the action does not repeat.
    runtime->RunFrames(40);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Routines(), 0u);

    // Stopped time holds the action back; an unset action is skipped.
    Time::SetTimeScale(0.0f);
    CoroutineUtility::Do(root, [&] { ++calls; }, 0.25f);
    CoroutineUtility::Do(root, nullptr, 0.0f);
    runtime->RunFrames(100);
    EXPECT_EQ(calls, 1);
    // The routine with the unset action has ended; the one left is still waiting for scaled time.
    EXPECT_EQ(Routines(), 1u);
    Time::SetTimeScale(1.0f);
    // None of the 100 stopped frames counted towards the delay, so all 16 are still needed.
    runtime->RunFrames(16);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Routines(), 0u);
}

TEST_F(CoroutineUtilityTest, DoRepeatingWithAFalseConditionNeverActs) {
    int calls = 0, checks = 0;
    CoroutineUtility::DoRepeating(root, 0.1f, [&] { ++checks; return false; }, [&] { ++calls; });
    // A missing condition counts as false: the routine ends without acting.
    CoroutineUtility::DoRepeating(root, 0.1f, nullptr, [&] { ++calls; });
    // Both routines wait for the next frame before they look at their condition, so they are still
    // alive here.
    EXPECT_EQ(Routines(), 2u);
    runtime->RunFrame();
    EXPECT_EQ(Routines(), 0u);
    runtime->RunFrames(20);
    EXPECT_EQ(calls, 0);
    // A false answer ends the routine, so the condition is not asked again.
    EXPECT_EQ(checks, 1);
}

TEST_F(CoroutineUtilityTest, DoRepeatingActsTheNextFrameThenEveryRepeatTime) {
    std::vector<int64_t> actionFrames;
    bool keepGoing = true;
    runtime->RunFrame();
    // Frames are counted from the start of the routine, whatever had run before it.
    const int64_t started = Time::FrameCount();
    CoroutineUtility::DoRepeating(root, 0.25f, [&] { return keepGoing; },
                                  [&] { actionFrames.push_back(Time::FrameCount() - started); });
    EXPECT_TRUE(actionFrames.empty()) << "must not act at once";
    runtime->RunFrames(40);
    // The first action needs one frame, and each later one a further 0.25 s, or 16 frames: 1, 17,
    // 33.
    EXPECT_EQ(actionFrames, (std::vector<int64_t>{1, 17, 33}));

    // At time scale 0 the next repeat never comes; it resumes with time.
    Time::SetTimeScale(0.0f);
    runtime->RunFrames(200);
    EXPECT_EQ(actionFrames.size(), 3u);
    Time::SetTimeScale(1.0f);
    runtime->RunFrames(16);  // 8 frames were left of the wait when time stopped
    EXPECT_EQ(actionFrames.size(), 4u);

    // The condition is asked again at each repeat. 16 frames are one whole wait, enough to reach
    // the next check and end the routine.
    keepGoing = false;
    runtime->RunFrames(16);
    EXPECT_EQ(actionFrames.size(), 4u);
    EXPECT_EQ(Routines(), 0u);
}

TEST_F(CoroutineUtilityTest, DoRepeatingStartedWhileStoppedActsOnceThenStalls) {
    Time::SetTimeScale(0.0f);
    int calls = 0;
    CoroutineUtility::DoRepeating(root, 0.1f, [] { return true; }, [&] { ++calls; });
    runtime->RunFrames(100);
    // The first action waits for a frame, not for time, so it comes even at time scale 0. The 0.1
    // s wait after it never ends, and the routine stays alive.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Routines(), 1u);
}

// Marks the frame before and after the wait. The vector is held by pointer across the suspension,
// so it must outlive the routine.
engine::Routine AfterRealWait(std::vector<int64_t>* marks, float delay) {
    marks->push_back(Time::FrameCount());
    co_await CoroutineUtility::WaitForRealTime(delay);
    marks->push_back(Time::FrameCount());
}

TEST_F(CoroutineUtilityTest, WaitForRealTimeIgnoresTimeScale) {
    runtime->RunFrame();
    std::vector<int64_t> immediate, zero, timed;
    // StartRoutine runs the body at once up to its first real suspension. With nothing to wait
    // for, both marks are there before the call returns.
    root->StartRoutine(AfterRealWait(&immediate, -1.0f));
    root->StartRoutine(AfterRealWait(&zero, 0.0f));
    EXPECT_EQ(immediate, (std::vector<int64_t>{1, 1})) << "a delay of 0 or less must not wait a frame";
    EXPECT_EQ(zero, (std::vector<int64_t>{1, 1}));

    Time::SetTimeScale(0.0f);
    root->StartRoutine(AfterRealWait(&timed, 0.25f));
    // With game time stopped, 15 frames are still one short of 0.25 s of real time.
    runtime->RunFrames(15);
    EXPECT_EQ(timed.size(), 1u);
    runtime->RunFrame();
    EXPECT_EQ(timed, (std::vector<int64_t>{1, 17}));  // the first frame whose real time reaches the end
    EXPECT_EQ(Routines(), 0u);
}

class UnscaledTimeUpdateTest : public CoroutineUtilityTest {
protected:
    UnscaledTimeUpdateTest() {
        target = runtime->CreateObject("Panel");
        child = runtime->CreateObject("Button", target);
        panel = target->AddComponent<HookProbe>();
        panel->trace = &trace;
        button = child->AddComponent<HookProbe>();
        button->trace = &trace;
        button->tag = "child.";
        // This also keeps the hooks of the probes' first frame out of the trace, which is cleared
        // before the test begins.
        runtime->RunFrame();  // Start runs for the probes
        trace.clear();
    }
    engine::SceneObject* target = nullptr;
    engine::SceneObject* child = nullptr;
    HookProbe* panel = nullptr;
    HookProbe* button = nullptr;
    std::vector<std::string> trace;
};

TEST_F(UnscaledTimeUpdateTest, AtNormalSpeedItDeliversNothing) {
    CoroutineUtility::StartUnscaledTimeUpdate(root, target, CoroutineUtility::UNSCALED_INTERVAL);
    EXPECT_EQ(Routines(), 1u);
    // The routine checks the time scale on its first frame, finds normal speed and ends before
    // delivering anything.
    runtime->RunFrame();
    EXPECT_EQ(Routines(), 0u);
    runtime->RunFrames(10);
    EXPECT_EQ(panel->drivenFixedUpdates + button->drivenFixedUpdates, 0);
}

TEST_F(UnscaledTimeUpdateTest, WhilePausedDrivesTheTreeOnRealTime) {
    Time::SetTimeScale(0.0f);
    CoroutineUtility::StartUnscaledTimeUpdate(root, target, 0.125f);
    // The extra Update to GUI block comes between the frame's own Update and LateUpdate. The frame
    // has no FixedUpdate of its own, as no physics step runs while paused.
    runtime->RunFrame();
    // The four moments in order, to the object and the one below it, inside the frame's own hooks.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "Update", "child.Update",
                         "Update", "child.Update", "LateUpdate", "child.LateUpdate",
                         "FixedUpdate", "child.FixedUpdate", "GUI", "child.GUI",
                         "LateUpdate", "child.LateUpdate", "GUI", "child.GUI"}));
    runtime->RunFrames(32);  // half a second more of real time: one delivery per 0.125 s
    // One delivery came in the first frame, then 32 frames / 8 per interval = 4 more.
    EXPECT_EQ(panel->drivenFixedUpdates, 5);
    EXPECT_EQ(button->drivenFixedUpdates, 5);

    // Slow motion above the threshold ends it at its next check.
    Time::SetTimeScale(0.1f);
    // 8 frames are one interval of 0.125 s, enough to reach the next check.
    runtime->RunFrames(8);
    EXPECT_EQ(Routines(), 0u);
    EXPECT_EQ(panel->drivenFixedUpdates, 5);
}

TEST_F(UnscaledTimeUpdateTest, EndsWhenTheTargetOrTheRootGoes) {
    // 0.05 is slow enough to keep the update going, whereas the 0.1 of the test above ended it.
    Time::SetTimeScale(0.05f);
    CoroutineUtility::StartUnscaledTimeUpdate(root, target, 0.0f);
    runtime->RunFrames(3);
    EXPECT_EQ(panel->drivenFixedUpdates, 3);  // an interval of 0 delivers once per frame
    engine::Destroy(target);
    // The routine notices by itself that its target is gone and ends, although the root lives on.
    runtime->RunFrames(2);
    EXPECT_EQ(Routines(), 0u);

    engine::SceneObject* other = runtime->CreateObject("Other");
    other->AddComponent<HookProbe>()->trace = &trace;
    CoroutineUtility::StartUnscaledTimeUpdate(root, other, 0.0f);
    EXPECT_EQ(Routines(), 1u);
    // Unlike the loss of the target, this takes effect at once, with no frame in between.
    root->gameObject().SetActive(false);  // stops root's routines
    EXPECT_EQ(Routines(), 0u);

    // Without a root there is nothing to run a routine on, so the calls log an error instead.
    engine::Log::Capture capture;
    CoroutineUtility::StartUnscaledTimeUpdate(nullptr, child, 0.0f);
    CoroutineUtility::Do(nullptr, [] {}, 0.0f);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2u);
}

}  // namespace
