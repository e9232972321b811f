/*
 * Simulates ad playback on a clock that moves only in Tick, with the current ad, timers and queued
 * answers held in one Simulation. Tick advances the ad, then runs due timers, then answers, so an
 * answer delivered by a timer arrives in the same Tick. After and Deliver only queue their
 * callbacks.
 */
#include "packages/adsdk/adsdk.h"

#include <cmath>
#include <utility>

#include "engine/core/process_state.h"
#include "packages/adsdk/simulation.h"

namespace adsdk {
namespace {

// Reset builds a new generator from this seed, so the fill draws repeat after it.
constexpr uint32_t DEFAULT_SEED = 20240501u;

struct Timer {
    float remaining;  // real seconds
    std::function<void()> done;
};

struct Simulation {
    std::mt19937 rng{DEFAULT_SEED};
    std::unique_ptr<ActiveAd> current;
    std::vector<Timer> timers;
    std::vector<std::function<void()>> answers;
    bool started = false;  // the first Tick has run
};

Simulation& Sim() {
    static Simulation simulation;
    return simulation;
}

const engine::ProcessState::Registration relaunch{[] { Reset(); }};

}  // namespace

// A negative or NaN duration becomes 0; unless the viewer waits, such an ad ends on its first
// Advance.
ActiveAd::ActiveAd(AdNetwork network, AdFormat format, std::string placement, float duration, Viewer viewer,
                   std::function<void(AdEnd)> onEnd, std::function<void()> onClick)
    : network_(network),
      format_(format),
      placement_(std::move(placement)),
      duration_(duration > 0.0f ? duration : 0.0f),
      viewer_(viewer),
      onEnd_(std::move(onEnd)),
      onClick_(std::move(onClick)) {}

void ActiveAd::Advance(float seconds) {
    if (ended_) return;
    elapsed_ += seconds;
    if (elapsed_ < duration_ || viewer_ == Viewer::Waits) return;
    End(viewer_ == Viewer::Finishes ? AdEnd::Finished : AdEnd::Skipped);
}

void ActiveAd::End(AdEnd how) {
    if (ended_) return;  // an ad ends once, however often it is closed
    // Set before onEnd_ runs, so a callback that closes the ad again returns at once.
    ended_ = true;
    if (how == AdEnd::Finished && elapsed_ < duration_) elapsed_ = duration_;
    if (onEnd_) onEnd_(how);
}

void ActiveAd::Click() {
    if (!ended_ && onClick_) onClick_();
}

void Tick(float realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0.0f) realSeconds = 0.0f;
    Simulation& s = Sim();
    if (!s.started) {
        s.started = true;
        detail::StartCacheNetwork();
    }
    // Ended ads are freed here, not in End, which still runs inside the object.
    if (s.current && s.current->Ended()) s.current.reset();
    if (s.current) s.current->Advance(realSeconds);

    // Timers that are due run in the order they were started; timers they start wait a Tick.
    std::vector<std::function<void()>> due;
    std::vector<Timer> waiting;
    for (Timer& timer : s.timers) {
        timer.remaining -= realSeconds;
        if (timer.remaining <= 0.0f) due.push_back(std::move(timer.done));
        else waiting.push_back(std::move(timer));
    }
    // Restored before the callbacks run, so a timer added by one of them is kept.
    s.timers = std::move(waiting);
    for (auto& done : due) done();

    // Answers queued by now; answers that they cause come with the next Tick.
    std::vector<std::function<void()>> answers = std::move(s.answers);
    // A moved-from vector has no guaranteed content, hence the clear.
    s.answers.clear();
    for (auto& answer : answers) answer();
}

ActiveAd* CurrentAd() {
    Simulation& s = Sim();
    return s.current && !s.current->Ended() ? s.current.get() : nullptr;
}


void Reset() {
    // Pending timers and answers are dropped without running.
    Sim() = Simulation();
    detail::ResetPlacementNetwork();
    detail::ResetCacheNetwork();
}

namespace detail {

void After(float seconds, std::function<void()> done) {
    // A NaN or infinite delay would never come due, so it counts as 0.
    Sim().timers.push_back({std::isfinite(seconds) ? seconds : 0.0f, std::move(done)});
}

void Deliver(std::function<void()> answer) { Sim().answers.push_back(std::move(answer)); }

// A fixed result or a probability outside 0..1 uses up no random number.
bool DrawFill(const NetworkSettings& settings) {
    if (settings.fixedFill) return *settings.fixedFill;
    if (settings.fillProbability >= 1.0f) return true;
    if (!(settings.fillProbability > 0.0f)) return false;
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    return draw(Sim().rng) < settings.fillProbability;
}

ActiveAd& ShowAd(std::unique_ptr<ActiveAd> ad) {
    Sim().current = std::move(ad);
    return *Sim().current;
}

}  // namespace detail
}  // namespace adsdk
