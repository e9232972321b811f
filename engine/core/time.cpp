/*
 * Keeps one set of clock values for the whole process and moves it forward frame by frame.
 * BeginFrame turns a clock reading into a raw and a scaled step and adds them to the running sums.
 * BeginFixedStep is then called until it returns false, bringing the physics time up towards the
 * scaled sum. A changed time scale or step cap takes effect at the next BeginFrame.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/process_state.h"

namespace engine {
namespace {
constexpr const char* LOG = "core";

constexpr float DEFAULT_FIXED_DELTA = 0.02f;     // seconds: 50 physics steps per game second
constexpr float DEFAULT_MAXIMUM_DELTA = 0.3333f;  // seconds: a frame never simulates more
// Slack when comparing accumulated times, so that a frame time equal to the fixed step runs
// exactly one step per frame despite rounding in the sums.
constexpr double FIXED_STEP_EPSILON = 1e-7;

struct State {
    float timeScale = 1.0f;
    float fixedDelta = DEFAULT_FIXED_DELTA;
    float maximumDelta = DEFAULT_MAXIMUM_DELTA;
    float delta = 0.0f;          // scaled
    float unscaledDelta = 0.0f;  // raw real step
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    double levelLoadTime = 0.0;  // gameTime when the scene was loaded
    double realNow = 0.0;        // last clock reading
    double fixedTime = 0.0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Built on first use, so static initialisers in other files can reach it in whatever order they
// run.
State& S() {
    static State state;
    return state;
}

const ProcessState::Registration relaunch{[] { Time::Reset(); }};

}  // namespace

float Time::DeltaTime() { return S().inFixedStep ? S().fixedDelta : S().delta; }
float Time::UnscaledDeltaTime() { return S().unscaledDelta; }
float Time::TimeScale() { return S().timeScale; }

void Time::SetTimeScale(float scale) {
    // The negated comparison refuses NaN too, as a comparison with NaN is false; isfinite then
    // refuses infinity.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) {
        Log::ErrorFormat(LOG, "Invalid time scale {0}; keeping {1}", scale, S().timeScale);
        return;
    }
    S().timeScale = scale;
}

double Time::GameTime() { return S().gameTime; }
double Time::UnscaledTime() { return S().unscaledTime; }
double Time::TimeSinceLevelLoad() { return S().gameTime - S().levelLoadTime; }
double Time::RealtimeSinceStartup() { return S().realNow; }

float Time::FixedDeltaTime() { return S().fixedDelta; }

void Time::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::ErrorFormat(LOG, "Invalid fixed delta time {0}; keeping {1}", seconds, S().fixedDelta);
        return;
    }
    S().fixedDelta = seconds;
}

float Time::MaximumDeltaTime() { return S().maximumDelta; }

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::ErrorFormat(LOG, "Invalid maximum delta time {0}; keeping {1}", seconds, S().maximumDelta);
        return;
    }
    S().maximumDelta = seconds;
}

int64_t Time::FrameCount() { return S().frameCount; }

void Time::BeginFrame(double realNow) {
    State& s = S();
    double step = 0.0;
    if (std::isfinite(realNow)) {
        // Keeping the larger reading stops a stretch of time being counted twice: after 10, the
        // readings 9 and 11 give steps of 0 and 1.
        step = std::max(0.0, realNow - s.realNow);
        s.realNow = std::max(s.realNow, realNow);
    }
    s.unscaledDelta = static_cast<float>(step);
    // Capped first, then scaled: with the defaults, a 2 second stall at scale 0.5 gives about
    // 0.167, while unscaledDelta stays 2.
    s.delta = std::min(s.unscaledDelta, s.maximumDelta) * s.timeScale;
    s.unscaledTime += static_cast<double>(s.unscaledDelta);
    s.gameTime += static_cast<double>(s.delta);
    s.inFixedStep = false;
    ++s.frameCount;
}

bool Time::InFixedStep() { return S().inFixedStep; }

bool Time::BeginFixedStep() {
    State& s = S();
    // From zero with a step of 0.02 and gameTime 0.05, steps end at 0.02 and 0.04; 0.06 is too
    // far, so the last 0.01 is left for later frames.
    const double next = s.fixedTime + static_cast<double>(s.fixedDelta);
    if (next <= s.gameTime + FIXED_STEP_EPSILON) {
        s.fixedTime = next;
        s.inFixedStep = true;
        return true;
    }
    s.inFixedStep = false;
    return false;
}

double Time::FixedTime() { return S().fixedTime; }

void Time::ResetLevelTime() { S().levelLoadTime = S().gameTime; }

void Time::Reset() { S() = State{}; }

}  // namespace engine
