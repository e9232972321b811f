/*
 * Checks how clock readings become game time, unscaled time, level time and fixed steps. The
 * fixture advances a simulated clock and passes its reading to Time::BeginFrame, after which the
 * tests read the static Time values. Since that state is shared by the whole process, it is reset
 * around each fixture test. Fixed steps are drawn in a loop after a frame has begun, until none is
 * due. The last test covers the clocks themselves.
 */
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"

namespace engine {
namespace {

class TimeTest : public ::testing::Test {
protected:
    // Reset on both sides: a test must not start from the scale or frame count of an earlier one,
    // nor leave its own behind, such as a time scale of zero.
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
    // The clock has to move first. BeginFrame works from the difference to the last reading, so an
    // unchanged reading would be a frame of no length.
    void Frame() {
        clock.Tick();
        Time::BeginFrame(clock.Now());
    }
    SimulatedClock clock;  // 1/60 s per frame
};

TEST_F(TimeTest, DefaultsOfANewLaunch) {
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::MaximumDeltaTime(), 0.3333f);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::GameTime(), 0.0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);

    Time::SetTimeScale(0.0f);
    Frame();
    // The changed scale and the counted frame must both be gone, as static values are after a real
    // restart of the process.
    ProcessState::SimulateRelaunch();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::RealtimeSinceStartup(), 0.0);
}

TEST_F(TimeTest, ScaledAndUnscaledTimeDivergeUnderTimeScale) {
    const float frame = static_cast<float>(SimulatedClock::DEFAULT_FRAME_TIME);
    Frame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), frame);
    Time::SetTimeScale(0.5f);
    Frame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), frame * 0.5f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), frame);
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), frame);
    // One full frame, one at half scale and ten at zero give 1.5 frames of game time, while
    // unscaled time counts all 12.
    EXPECT_NEAR(Time::GameTime(), 1.5 * frame, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 12.0 * frame, 1e-6);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), clock.Now());
    EXPECT_EQ(Time::FrameCount(), 12);
}

TEST_F(TimeTest, LongFrameIsCappedBeforeScalingButNotInUnscaledDelta) {
    Time::SetTimeScale(2.0f);
    // Moves the clock by exactly 2 s; the fixture's Frame would add a tick. Capped first and then
    // scaled, the delta is 0.3333 * 2 = 0.6666; scaled first, it would end at 0.3333.
    clock.Advance(2.0);
    Time::BeginFrame(clock.Now());
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.3333f * 2.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 2.0f);
    // A clock reading that goes back counts as no time passing.
    Time::BeginFrame(1.0);
    EXPECT_EQ(Time::UnscaledDeltaTime(), 0.0f);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 2.0);
}

TEST_F(TimeTest, LevelTimeRestartsOnSceneLoad) {
    for (int i = 0; i < 30; ++i) Frame();
    Time::ResetLevelTime();
    EXPECT_EQ(Time::TimeSinceLevelLoad(), 0.0);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.1, 1e-6);
    // Game time is not touched by the level reset: 30 + 6 frames of 1/60 s make 0.6 s, of which
    // the level has seen the last 0.1 s.
    EXPECT_NEAR(Time::GameTime(), 0.6, 1e-6);
}

TEST_F(TimeTest, FixedStepsCatchUpWithGameTime) {
    // 60 frames of 1/60 s at 0.02 s per step: 50 steps; during a step DeltaTime is the step.
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        // Each true result enters one step, and the call that returns false also leaves step mode.
        // The loop therefore has to run until it fails, or DeltaTime would go on reading as the
        // step.
        while (Time::BeginFixedStep()) {
            EXPECT_TRUE(Time::InFixedStep());
            EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
            ++steps;
        }
        EXPECT_FALSE(Time::InFixedStep());
        EXPECT_LE(Time::FixedTime(), Time::GameTime() + 1e-6);
    }
    EXPECT_EQ(steps, 50);

    // A frame time equal to the step runs exactly one step per frame despite rounding.
    SimulatedClock fifty(0.02);
    // The new clock starts from zero again. Without the reset its first readings would lie behind
    // the last one and count as no time passing.
    Time::Reset();
    for (int i = 0; i < 500; ++i) {
        fifty.Tick();
        Time::BeginFrame(fifty.Now());
        int n = 0;
        while (Time::BeginFixedStep()) ++n;
        // Rounding could otherwise make a step slip, with 0 steps in one frame and 2 in the next;
        // the total would hide that, so each frame is checked.
        ASSERT_EQ(n, 1) << "frame " << i;
    }

    // Stopped time runs no physics.
    Time::SetTimeScale(0.0f);
    Frame();
    EXPECT_FALSE(Time::BeginFixedStep());
}

TEST_F(TimeTest, InvalidSettingsAreRefused) {
    Log::Capture capture;
    Time::SetTimeScale(-1.0f);
    // NaN fails every ordered comparison, so a check for a negative value alone would let it
    // through.
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    Time::SetFixedDeltaTime(0.0f);
    Time::SetMaximumDeltaTime(-0.1f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::MaximumDeltaTime(), 0.3333f);
    EXPECT_EQ(capture.Count(LogLevel::Error), 4u);
}

TEST(ClockTest, SimulatedClockStepsExactlyAndRealClockMovesForward) {
    SimulatedClock a(0.25), b(0.25);
    for (int i = 0; i < 7; ++i) { a.Tick(); b.Tick(); }
    EXPECT_EQ(a.Now(), b.Now());
    // 0.25 and its multiples are exact in binary, so seven ticks give 1.75 with no rounding.
    EXPECT_DOUBLE_EQ(a.Now(), 1.75);
    {
        Log::Capture capture;
        a.SetFrameTime(0.0);
        a.Advance(-1.0);
        EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    }
    EXPECT_DOUBLE_EQ(a.FrameTime(), 0.25);
    EXPECT_DOUBLE_EQ(a.Now(), 1.75);

    RealClock real;
    const double t0 = real.Now();
    EXPECT_GE(t0, 0.0);
    // Two readings taken this close together may be equal, so the test asks that time does not go
    // back, not that it has moved.
    EXPECT_GE(real.Now(), t0);
}

}  // namespace
}  // namespace engine
