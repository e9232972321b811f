/*
 * Drives RoutineScheduler by hand, without a Runtime, to pin down when a suspended coroutine goes
 * on and when its frame is destroyed. The fixture moves a simulated clock one frame at a time,
 * passes the reading to the static Time state and calls the scheduler's resume passes in order,
 * writing a mark for each. The coroutines write into the same trace, so comparing it shows the
 * pass and the order of their resumptions. Frame lifetime is counted through a local object whose
 * destructor raises a counter.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

// Counts destroyed frames: a local of this type dies with its routine's frame.
struct FrameProbe {
    // The counters are locals of a test body, and the fixture's scheduler outlives that body.
    // Routines holding a probe must be gone before the body returns, or the destructor writes to a
    // dead variable.
    int* destroyed;
    ~FrameProbe() { ++*destroyed; }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }

    // One frame in the runtime's order, marking each pass in the trace.
    void Frame() {
        // The clock has to move first: BeginFrame takes its reading as the frame's time, and
        // BeginFixedStep then grants zero or more steps for it. The frame and end-of-frame passes
        // follow once each.
        clock.Tick();
        Time::BeginFrame(clock.Now());
        while (Time::BeginFixedStep()) {
            trace.push_back("|fixed");
            scheduler.ResumeFixedStep();
        }
        trace.push_back("|update");
        scheduler.ResumeFrame();
        trace.push_back("|gui");
        scheduler.ResumeEndOfFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    SimulatedClock clock;
    RoutineScheduler scheduler;
    Trace trace;
    int owner1 = 0, owner2 = 0;  // stand-ins for components
};

// The name is taken by value because the caller's temporary string is gone when the routine
// resumes; a coroutine keeps its by-value parameters in its frame.
Routine MarkAfterSeconds(Trace* t, std::string name, float seconds, bool real) {
    if (real)
        co_await Wait::RealSeconds(seconds);
    else
        co_await Wait::Seconds(seconds);
    t->push_back(name);
}

Routine MarkEveryFrame(Trace* t, std::string name, int times) {
    for (int i = 0; i < times; ++i) {
        co_await Wait::Frame();
        t->push_back(name + std::to_string(i));
    }
}

Routine FrameThenEndOfFrame(Trace* t) {
    t->push_back("start");
    co_await Wait::EndOfFrame();
    t->push_back("end-of-frame");
    co_await Wait::Frame();
    t->push_back("frame");
    co_await Wait::EndOfFrame();
    t->push_back("end-of-frame");
    co_await Wait::FixedStep();
    t->push_back("fixed");
}

TEST_F(RoutineTest, ScaledSecondsStopWithTimeRealSecondsDoNot) {
    Time::SetTimeScale(0.0f);
    scheduler.Start(MarkAfterSeconds(&trace, "scaled", 0.5f, false), &owner1);
    scheduler.Start(MarkAfterSeconds(&trace, "real", 0.5f, true), &owner1);
    // At 1/60 s per frame, 29 frames are 0.483 s, just short of the half second, so both routines
    // still wait.
    Frames(29);
    EXPECT_EQ(scheduler.Count(), 2u);
    Frames(2);  // real time reaches 0.5 s at frame 30 (within rounding)
    EXPECT_EQ(scheduler.Count(), 1u);
    Frames(300);
    EXPECT_EQ(scheduler.Count(), 1u) << "scaled wait ended while time was stopped";

    Time::SetTimeScale(2.0f);
    trace.clear();
    // Scale 2 makes a frame 1/30 scaled second: 14 frames give 0.467 s and 16 give 0.533 s, on
    // either side of 0.5.
    Frames(14);
    EXPECT_EQ(scheduler.Count(), 1u);
    Frames(2);  // 0.5 scaled seconds at twice the speed: 15 frames
    EXPECT_EQ(scheduler.Count(), 0u);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "scaled"), trace.end());
}

TEST_F(RoutineTest, ZeroSecondsAndFrameWaitUntilTheNextFramesPass) {
    // Started inside Update (after BeginFrame): nothing is resumed in this frame.
    clock.Tick();
    Time::BeginFrame(clock.Now());
    scheduler.Start(MarkAfterSeconds(&trace, "zero", 0.0f, false), &owner1);
    scheduler.Start(MarkAfterSeconds(&trace, "negative", -3.0f, false), &owner1);
    scheduler.Start(MarkAfterSeconds(&trace, "real-zero", 0.0f, true), &owner1);
    scheduler.Start(MarkEveryFrame(&trace, "f", 3), &owner1);
    // Passes of the frame in which the routines were started. Even waits of zero or negative
    // length stay asleep here and end together in the next frame, in starting order.
    scheduler.ResumeFrame();
    scheduler.ResumeEndOfFrame();
    EXPECT_TRUE(trace.empty());

    Frame();
    EXPECT_EQ(trace, (Trace{"|fixed", "|update", "zero", "negative", "real-zero", "f0", "|gui"}));
    trace.clear();
    Frames(2);  // a routine waiting again in its pass is resumed once per frame
    EXPECT_EQ(trace, (Trace{"|fixed", "|update", "f1", "|gui", "|fixed", "|update", "f2", "|gui"}));
    EXPECT_EQ(scheduler.Count(), 0u);
}

TEST_F(RoutineTest, EachWaitResumesAtItsPointOfTheFrame) {
    scheduler.Start(FrameThenEndOfFrame(&trace), &owner1);
    Frames(3);
    // 1/60 s frames and 0.02 s physics steps: frame 1 has no step, frames 2 and 3 have one.
    EXPECT_EQ(trace, (Trace{"start",
                            "|update", "|gui", "end-of-frame",
                            "|fixed", "|update", "frame", "|gui", "end-of-frame",
                            "|fixed", "fixed", "|update", "|gui"}));
}

Routine Inner(Trace* t, int frames, int* destroyed) {
    FrameProbe probe{destroyed};
    t->push_back("inner-start");
    for (int i = 0; i < frames; ++i) co_await Wait::Frame();
    t->push_back("inner-end");
}

// Makes four frames in total when it runs to its end: three of Inner and its own. The temporaries
// die with their co_await statement, while kept lives as long as the outer body.
Routine Outer(Trace* t, int* destroyed) {
    FrameProbe probe{destroyed};
    co_await Inner(t, 0, destroyed);  // ends at once: no wait
    t->push_back("after-immediate");
    co_await Inner(t, 2, destroyed);
    t->push_back("after-inner");
    Routine kept = Inner(t, 1, destroyed);  // an lvalue runs eagerly, awaited later
    co_await Wait::Frame();
    t->push_back("outer-frame");
    co_await kept;
    t->push_back("outer-end");
}

TEST_F(RoutineTest, NestedRoutinesResumeTheirCallerInTheSamePass) {
    int destroyed = 0;
    scheduler.Start(Outer(&trace, &destroyed), &owner1);
    EXPECT_EQ(trace, (Trace{"inner-start", "inner-end", "after-immediate", "inner-start"}));
    EXPECT_EQ(destroyed, 1);
    trace.clear();
    Frames(3);
    // Inner has two frame waits, so it ends in frame 2, and the outer runs on in that same pass up
    // to the start of kept. Frame 3 brings the outer to its await of kept, whose inner-end follows
    // in frame 4.
    EXPECT_EQ(trace, (Trace{"|update", "|gui",
                            "|fixed", "|update", "inner-end", "after-inner", "inner-start", "|gui",
                            "|fixed", "|update", "outer-frame", "|gui"}));
    trace.clear();
    Frame();
    // `kept` waited its frame alongside the outer one; the outer resumes as it ends.
    EXPECT_EQ(trace, (Trace{"|fixed", "|update", "inner-end", "outer-end", "|gui"}));
    EXPECT_EQ(scheduler.Count(), 0u);
    EXPECT_EQ(destroyed, 4);
}

TEST_F(RoutineTest, StoppingAnOuterRoutineDestroysTheNestedFrames) {
    int destroyed = 0;
    RoutineId id = scheduler.Start(Outer(&trace, &destroyed), &owner1);
    Frame();
    EXPECT_TRUE(scheduler.IsRunning(id));
    // After one frame the outer is inside its second Inner, which has one wait left. kept does not
    // exist yet, so the total is three destroyed frames and not four.
    scheduler.Stop(id);
    EXPECT_FALSE(scheduler.IsRunning(id));
    EXPECT_EQ(destroyed, 3);  // the immediate inner, the waiting inner and the outer
    Frames(5);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "after-inner"), 0);
    scheduler.Stop(id);  // unknown by now: ignored
}

// target is a pointer because the id is not known when this routine starts: the test fills it in
// afterwards, before the frame that ends the first wait.
Routine Stopper(RoutineScheduler* s, Trace* t, RoutineId* target, const void* owner) {
    co_await Wait::Frame();
    t->push_back("stopper");
    s->Stop(*target);           // a routine later in the same pass
    // Stopping itself does not cut the running body short: it goes on to its next wait and is not
    // resumed from there.
    s->StopAll(owner);          // its own owner, itself included
    t->push_back("stopper-continues");
    co_await Wait::Frame();
    t->push_back("stopper-resumed");
}

TEST_F(RoutineTest, StoppingFromInsideAStepIsSafe) {
    int destroyed = 0;
    RoutineId target = 0;
    RoutineId stopper = scheduler.Start(Stopper(&scheduler, &trace, &target, &owner1), &owner1);
    scheduler.Start(MarkEveryFrame(&trace, "same-owner", 5), &owner1);
    target = scheduler.Start(Outer(&trace, &destroyed), &owner2);
    RoutineId other = scheduler.Start(MarkEveryFrame(&trace, "other", 2), &owner2);
    trace.clear();

    Frame();
    // There is no same-owner0, because that routine was stopped before its turn in the pass.
    // other0 still comes, so removals during the pass do not make it miss a later routine.
    EXPECT_EQ(trace, (Trace{"|update", "stopper", "stopper-continues", "other0", "|gui"}));
    EXPECT_FALSE(scheduler.IsRunning(stopper));
    EXPECT_FALSE(scheduler.IsRunning(target));
    EXPECT_TRUE(scheduler.IsRunning(other));
    EXPECT_EQ(scheduler.Count(&owner1), 0u);
    EXPECT_EQ(destroyed, 3);
    Frames(3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "stopper-resumed"), 0);
    EXPECT_EQ(scheduler.Count(), 0u);
}

TEST_F(RoutineTest, StopAllEndsOnlyThatOwnersRoutines) {
    int destroyed = 0;
    scheduler.Start(Outer(&trace, &destroyed), &owner1);
    scheduler.Start(MarkEveryFrame(&trace, "a", 10), &owner1);
    RoutineId kept = scheduler.Start(MarkEveryFrame(&trace, "b", 10), &owner2);
    EXPECT_EQ(scheduler.Count(&owner1), 2u);
    EXPECT_EQ(scheduler.Count(&owner2), 1u);
    EXPECT_EQ(scheduler.Count(), 3u);
    scheduler.StopAll(&owner1);
    EXPECT_EQ(scheduler.Count(), 1u);
    EXPECT_TRUE(scheduler.IsRunning(kept));
    EXPECT_EQ(destroyed, 3);
    trace.clear();
    Frame();
    EXPECT_EQ(trace, (Trace{"|update", "b0", "|gui"}));
    // A null owner selects the routines of all owners: the one left here was started for owner2.
    scheduler.StopAll(nullptr);
    EXPECT_EQ(scheduler.Count(), 0u);
}

TEST_F(RoutineTest, AnOwnersRoutinesAreFoundAfterOthersEndedOrStopped) {
    // Routines of one owner interleaved with another's, some ending on their own: StopAll still
    // finds exactly the owner's live ones.
    RoutineId shortOne = scheduler.Start(MarkEveryFrame(&trace, "short", 1), &owner1);
    scheduler.Start(MarkEveryFrame(&trace, "b", 10), &owner2);
    RoutineId longOne = scheduler.Start(MarkEveryFrame(&trace, "long", 10), &owner1);
    Frames(3);
    EXPECT_FALSE(scheduler.IsRunning(shortOne));
    EXPECT_EQ(scheduler.Count(&owner1), 1u);
    RoutineId later = scheduler.Start(MarkEveryFrame(&trace, "later", 10), &owner1);
    scheduler.Stop(longOne);
    EXPECT_TRUE(scheduler.IsRunning(later));
    scheduler.StopAll(&owner1);
    EXPECT_FALSE(scheduler.IsRunning(later));
    EXPECT_EQ(scheduler.Count(&owner1), 0u);
    EXPECT_EQ(scheduler.Count(&owner2), 1u);
    scheduler.StopAll(&owner1);  // nothing left: nothing happens
    EXPECT_EQ(scheduler.Count(), 1u);
}

Routine Immediate(Trace* t) {
    t->push_back("ran");
    co_return;
}

Routine Starter(RoutineScheduler* s, Trace* t, const void* owner) {
    co_await Wait::Frame();
    // Started during the pass: runs to its first wait now, is resumed from the next frame.
    s->Start(MarkEveryFrame(t, "child", 1), owner);
    // Its first wait is for the end of the frame, whose pass is still ahead, so it resumes in the
    // frame it was started in. The child waits for the frame pass already under way and gets its
    // turn one frame later.
    s->Start(FrameThenEndOfFrame(t), owner);
    t->push_back("starter-end");
}

TEST_F(RoutineTest, ImmediateAndMidPassStarts) {
    // A routine that finishes without waiting still gets a nonzero id, though it is no longer
    // running when Start returns. An empty Routine gives 0.
    RoutineId id = scheduler.Start(Immediate(&trace), &owner1);
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(scheduler.IsRunning(id));
    EXPECT_EQ(scheduler.Count(), 0u);
    EXPECT_EQ(trace, Trace{"ran"});
    EXPECT_EQ(scheduler.Start(Routine(), &owner1), 0u);

    trace.clear();
    scheduler.Start(Starter(&scheduler, &trace, &owner1), &owner1);
    Frames(2);
    EXPECT_EQ(trace, (Trace{"|update", "start", "starter-end", "|gui", "end-of-frame",
                            "|fixed", "|update", "child0", "frame", "|gui", "end-of-frame"}));
}

Routine WaitUntil(Trace* t, const bool* flag) {
    co_await Wait::Until([flag] { return *flag; });
    t->push_back("until");
}

Routine Throws(Trace* t) {
    co_await Wait::Frame();
    t->push_back("throwing");
    throw std::runtime_error("boom");
}

Routine CatchesNested(Trace* t) {
    try {
        co_await Throws(t);
    } catch (const std::runtime_error&) {
        t->push_back("caught");
    }
}

TEST_F(RoutineTest, UntilIsTestedOncePerFrame) {
    bool flag = true;
    scheduler.Start(WaitUntil(&trace, &flag), &owner1);
    EXPECT_TRUE(trace.empty()) << "a true predicate still waits for the frame pass";
    // Cleared before the first pass: if the true value from the start had been remembered, the
    // routine would end in the next frame.
    flag = false;
    Frames(3);
    EXPECT_EQ(scheduler.Count(), 1u);
    flag = true;
    Frame();
    EXPECT_EQ(scheduler.Count(), 0u);
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineAndReachTheAwaitingOne) {
    Log::Capture capture;
    scheduler.Start(Throws(&trace), &owner1);
    scheduler.Start(CatchesNested(&trace), &owner1);
    Frame();
    // The first throwing is the routine started on its own, whose exception goes to the log. The
    // second is nested: its exception comes out of the co_await and is caught there, so it adds no
    // logged error.
    EXPECT_EQ(trace, (Trace{"|update", "throwing", "throwing", "caught", "|gui"}));
    EXPECT_EQ(scheduler.Count(), 0u);
    EXPECT_TRUE(capture.Contains("A routine ended with an exception: boom"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

Routine AwaitsHeld(Trace* t, Routine* held) {
    co_await *held;
    t->push_back("held-wait-over");
}

Routine Forever(int* destroyed);

TEST_F(RoutineTest, DestroyingAnAwaitedRoutineFromOutsideEndsTheWait) {
    // A component keeps a routine in a field, a routine waits on it, and the component replaces
    // it: the old frame goes, and the waiting routine goes on at the next frame.
    int destroyed = 0;
    Routine held = Forever(&destroyed);
    scheduler.Start(AwaitsHeld(&trace, &held), &owner1);
    Frame();
    trace.clear();
    held = Routine();
    EXPECT_EQ(destroyed, 1);
    Frame();
    EXPECT_EQ(trace, (Trace{"|fixed", "|update", "held-wait-over", "|gui"}));
    EXPECT_EQ(scheduler.Count(), 0u);

    // Stopping the waiting routine leaves the held one alone.
    held = Forever(&destroyed);
    RoutineId id = scheduler.Start(AwaitsHeld(&trace, &held), &owner1);
    scheduler.Stop(id);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(held.Done());
}

// The loop has no exit, so the counter rises just when the frame is destroyed from outside.
Routine Forever(int* destroyed) {
    FrameProbe probe{destroyed};
    for (;;) co_await Wait::Seconds(1.0f);
}

TEST_F(RoutineTest, SchedulerDestroysWhatItKeeps) {
    int destroyed = 0;
    {
        RoutineScheduler local;
        local.Start(Forever(&destroyed), &owner1);
        local.Start(Forever(&destroyed), &owner2);
        // Not handed to a scheduler, yet its body ran to the first wait on creation, so its probe
        // exists and the Routine's own destructor supplies the third count.
        Routine neverStarted = Forever(&destroyed);
    }
    EXPECT_EQ(destroyed, 3);
}

}  // namespace
}  // namespace engine
