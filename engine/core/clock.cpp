/*
 * Implements the simulated clock's checked changes of time and the real clock's reading of the
 * steady clock.
 */
#include "engine/core/clock.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {
constexpr const char* LOG = "core";

// An invalid argument leaves frameTime_ at its default of 1/60 s, set before this body runs.
SimulatedClock::SimulatedClock(double frameTime) { SetFrameTime(frameTime); }

void SimulatedClock::Advance(double seconds) {
    // The negated test also rejects NaN, which fails every comparison.
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        Log::ErrorFormat(LOG, "Cannot advance the clock by {0} seconds", seconds);
        return;
    }
    now_ += seconds;
}

void SimulatedClock::SetFrameTime(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        Log::ErrorFormat(LOG, "Invalid frame time {0}; keeping {1}", seconds, frameTime_);
        return;
    }
    frameTime_ = seconds;
}

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
