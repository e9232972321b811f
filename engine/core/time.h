#pragma once
// Game time, as components read it. All values are seconds.
//
// Scaled time (DeltaTime, GameTime, TimeSinceLevelLoad) is what gameplay runs on: a frame's real
// step is capped at MaximumDeltaTime (so a stall does not teleport cars) and then multiplied by
// TimeScale. Unscaled time (UnscaledDeltaTime, UnscaledTime) is the raw real step, neither capped
// nor scaled; RealtimeSinceStartup is the clock reading itself. Effects that must keep running
// while the game is paused (time scale 0) use the unscaled values.
//
// The runtime drives it once per frame:
//   Time::BeginFrame(clock.Now());
//   while (Time::BeginFixedStep()) { FixedUpdate...; physics step...; }   // ends the fixed step
//   ... Update, routines, LateUpdate, render, GUI ...

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds of this frame (capped real step x time scale); inside a fixed step it is
    // FixedDeltaTime().
    static float DeltaTime();
    // Real seconds since the previous frame, not capped and not scaled.
    static float UnscaledDeltaTime();

    // 1 is normal speed, 0 stops game time. Negative or non-finite values are refused (logged).
    static float TimeScale();
    static void SetTimeScale(float scale);

    // Scaled seconds since the launch (sum of DeltaTime over frames).
    static double GameTime();
    // Real seconds since the launch summed over frames (sum of UnscaledDeltaTime).
    static double UnscaledTime();
    // Scaled seconds since the current scene was loaded.
    static double TimeSinceLevelLoad();
    // Real seconds since the launch, the clock reading at the start of this frame.
    static double RealtimeSinceStartup();

    // Scaled seconds per physics step (default 0.02). Must be positive and finite.
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Largest real step a frame may take before scaling (default 0.3333). Positive and finite.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    // Frames begun since the launch; the first frame is 1 (0 before any frame).
    static int64_t FrameCount();

    // ---- control, used by the runtime -------------------------------------------------------
    // Starts a frame at the clock reading realNow (seconds since the launch): computes the
    // deltas and advances the times and the frame count. A reading earlier than the previous
    // one counts as no time passing.
    static void BeginFrame(double realNow);

    // Whether a fixed step runs (DeltaTime() then reads FixedDeltaTime()).
    static bool InFixedStep();
    // Fixed-step scheduling kept here so every runtime steps alike: returns true (and enters the
    // fixed step) while another physics step is due to catch FixedTime() up with GameTime();
    // returns false (and leaves the fixed step) when none is. At time scale 0 no steps are due.
    static bool BeginFixedStep();
    // Scaled seconds of simulated physics so far (a multiple of the fixed step).
    static double FixedTime();

    // A scene was loaded: TimeSinceLevelLoad starts again from 0.
    static void ResetLevelTime();
    // A new launch: every value back to its default, no frame begun. Registered with
    // ProcessState, so ProcessState::SimulateRelaunch() resets time too.
    static void Reset();
};

}  // namespace engine
