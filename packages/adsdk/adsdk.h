#pragma once
// The two simulated ad networks: what they share.
//
// Both networks answer asynchronously, like networks do: requests start timers, and answers
// (listener callbacks, events) are delivered from Tick, never inside the call that asked. The
// host calls Tick once per frame with the frame's real (unscaled) seconds, so ads load and play
// while the game is paused; in the game the ad manager does it.
//
// An ad on screen is the ActiveAd. It ends by itself once its watch time is up (finished or
// skipped, as the network's settings say) unless the settings make the viewer wait; the
// automation layer (or the overlay's close control) ends it with Finish() or Skip().
//
// Everything here is process-wide and reset on a (simulated) relaunch; the random fill draws
// use their own seeded generator, so ads never shift the game's random sequence.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace adsdk {

enum class AdNetwork { Placement, Cache };
enum class AdFormat { PlacementVideo, Interstitial, RewardedVideo };

// What the simulated viewer does when the watch time is up.
enum class Viewer {
    Finishes,  // watches to the end
    Skips,     // closes the ad at that moment
    Waits,     // the ad stays until Finish() or Skip() is called (automation, overlay)
};

struct NetworkSettings {
    float fillProbability = 1.0f;     // 0..1: chance that a load is filled
    std::optional<bool> fixedFill;    // when set, every load is filled (true) or none (false)
    float initSeconds = 0.5f;         // real seconds until initialisation answers
    float loadSeconds = 1.0f;         // real seconds from a load request to its answer
    float watchSeconds = 5.0f;        // real seconds of an interstitial or placement video
    float rewardedWatchSeconds = 15.0f;  // real seconds of a cache-network rewarded video
    Viewer viewer = Viewer::Finishes;
};

enum class AdEnd { Finished, Skipped, Failed };

// The ad being shown. Valid until the next Tick after it ended (or the next ad shown); do not
// keep the pointer beyond a call.
class ActiveAd {
public:
    AdNetwork network() const { return network_; }
    AdFormat format() const { return format_; }
    // The placement id (placement network) or the location (cache network).
    const std::string& placement() const { return placement_; }
    float duration() const { return duration_; }     // real seconds
    float elapsed() const { return elapsed_; }       // real seconds shown so far
    float Remaining() const { return duration_ > elapsed_ ? duration_ - elapsed_ : 0.0f; }
    bool Ended() const { return ended_; }

    // Watched to the end (or, for an interstitial, closed after it): the network reports a
    // completed ad.
    void Finish() { End(AdEnd::Finished); }
    // Closed before the end: no reward.
    void Skip() { End(AdEnd::Skipped); }
    // Playback broke off.
    void Fail() { End(AdEnd::Failed); }
    // The viewer tapped the ad.
    void Click();

    // ---- used by the networks ----------------------------------------------------------------
    ActiveAd(AdNetwork network, AdFormat format, std::string placement, float duration, Viewer viewer,
             std::function<void(AdEnd)> onEnd, std::function<void()> onClick);
    void Advance(float seconds);

private:
    void End(AdEnd how);

    AdNetwork network_;
    AdFormat format_;
    std::string placement_;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    Viewer viewer_ = Viewer::Finishes;
    bool ended_ = false;
    std::function<void(AdEnd)> onEnd_;
    std::function<void()> onClick_;
};

// Advances both networks by this many real seconds and delivers their answers.
void Tick(float realSeconds);

// The ad on screen, or nullptr.
ActiveAd* CurrentAd();


// Back to the state of a fresh launch: no ads, nothing loaded or initialised, default settings.
void Reset();

}  // namespace adsdk
