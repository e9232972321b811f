#pragma once
// Sources of real time for the frame loop. A clock reads seconds since the launch (it starts at 0
// when constructed); the runtime owns one and hands each frame's reading to Time::BeginFrame.

#include <chrono>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock was created; never decreases.
    virtual double Now() = 0;
};

// Headless clock: time moves only when Tick() or Advance() is called, by a fixed frame time, so
// that two headless runs with the same seed and script see exactly the same times.
class SimulatedClock final : public Clock {
public:
    static constexpr double DEFAULT_FRAME_TIME = 1.0 / 60.0;  // seconds

    explicit SimulatedClock(double frameTime = DEFAULT_FRAME_TIME);

    double Now() override { return now_; }
    // Moves the clock on by one frame time.
    void Tick() { now_ += frameTime_; }
    // Moves the clock on by any non-negative number of seconds (a stall, a long load).
    void Advance(double seconds);

    double FrameTime() const { return frameTime_; }
    // Seconds per Tick(); must be positive and finite (an invalid value is logged and ignored).
    void SetFrameTime(double seconds);

private:
    double now_ = 0.0;
    double frameTime_ = DEFAULT_FRAME_TIME;
};

// The wall clock of the machine (monotonic), for windowed play.
class RealClock final : public Clock {
public:
    RealClock();
    double Now() override;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
