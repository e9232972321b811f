#pragma once
// The cache network: one interstitial and one rewarded video kept ready ("cached") per location,
// and events for what happens to them.
//
//   adsdk::CacheNetwork::didCompleteRewardedVideo.Add([](const std::string& location, int reward) {...});
//   if (adsdk::CacheNetwork::HasRewardedVideo()) adsdk::CacheNetwork::ShowRewardedVideo();
//   else adsdk::CacheNetwork::CacheRewardedVideo();
//
// The network starts by itself with the first adsdk::Tick and raises didInitialize after the
// settings' init time. Caching answers after the load time; an unfilled cache request leaves
// nothing cached (logged). Events are raised from adsdk::Tick.

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "packages/adsdk/adsdk.h"

namespace adsdk {

enum class DataUseConsent { Unknown, Behavioral, NonBehavioral };

class CacheNetwork {
public:
    CacheNetwork() = delete;

    static constexpr const char* DEFAULT_LOCATION = "Default";

    static void Configure(const NetworkSettings& settings);
    static const NetworkSettings& Settings();

    static bool IsInitialized();

    static bool HasInterstitial(std::string_view location = DEFAULT_LOCATION);
    static void CacheInterstitial(std::string_view location = DEFAULT_LOCATION);
    // Shows the cached interstitial (used up); without one, or while another ad shows, nothing
    // happens (logged).
    static void ShowInterstitial(std::string_view location = DEFAULT_LOCATION);

    static bool HasRewardedVideo(std::string_view location = DEFAULT_LOCATION);
    static void CacheRewardedVideo(std::string_view location = DEFAULT_LOCATION);
    static void ShowRewardedVideo(std::string_view location = DEFAULT_LOCATION);

    static void AddDataUseConsent(DataUseConsent consent);
    static DataUseConsent CurrentDataUseConsent();

    // A rewarded video was watched to the end (location, reward). Raised before its dismissal.
    static inline engine::Event<const std::string&, int> didCompleteRewardedVideo;
    // An interstitial left the screen, however it ended (location).
    static inline engine::Event<const std::string&> didDismissInterstitial;
    // A rewarded video left the screen, however it ended (location).
    static inline engine::Event<const std::string&> didDismissRewardedVideo;
    // An interstitial was closed by the viewer (location). Raised before its dismissal.
    static inline engine::Event<const std::string&> didCloseCacheInterstitial;
    // The network has started.
    static inline engine::Event<> didInitialize;
};

}  // namespace adsdk
