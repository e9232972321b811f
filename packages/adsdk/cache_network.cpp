/*
 * Keeps a slot for each format and location that goes from empty to loading to cached, and back to
 * empty when its ad is shown or the load gets no fill. A request starts a timer through After, and
 * when that fires a fill draw decides the slot. Showing hands an ActiveAd to the shared
 * simulation, whose end callback queues the matching events with Deliver. All slots and settings
 * sit in one process-wide State, which a reset replaces as a whole.
 */
#include "packages/adsdk/cache_network.h"

#include <map>
#include <utility>

#include "engine/core/log.h"
#include "packages/adsdk/simulation.h"

namespace adsdk {
namespace {
constexpr const char* LOG = "adsdk";

enum class CacheState { Empty, Loading, Cached };

struct State {
    NetworkSettings settings;
    int rewardAmount = 1;
    bool initialized = false;
    DataUseConsent consent = DataUseConsent::Unknown;
    // (format, location) -> state
    std::map<std::pair<AdFormat, std::string>, CacheState> cache;
};

State& S() {
    static State state;
    return state;
}

// Looking up an unknown slot adds it as Empty, the zero value a new map entry gets, so the Has
// queries need no check for a missing entry.
CacheState& Slot(AdFormat format, std::string_view location) {
    return S().cache[{format, std::string(location)}];
}

const char* Describe(AdFormat format) { return format == AdFormat::RewardedVideo ? "rewarded video" : "interstitial"; }

void Cache(AdFormat format, std::string_view location) {
    CacheState& slot = Slot(format, location);
    if (slot != CacheState::Empty) return;  // already cached or on its way
    slot = CacheState::Loading;
    std::string where(location);
    // The timer holds its own copy of the location, since the view passed in may be gone when it
    // fires, and looks the slot up afresh.
    detail::After(S().settings.loadSeconds, [format, where] {
        CacheState& s = Slot(format, where);
        // After a reset the slot is Empty again, and a late timer must not fill it.
        if (s != CacheState::Loading) return;
        if (detail::DrawFill(S().settings)) {
            s = CacheState::Cached;
        } else {
            s = CacheState::Empty;
            engine::Log::InfoFormat(LOG, "Cache network: no {0} to cache at {1}", Describe(format), where);
        }
    });
}

void Show(AdFormat format, std::string_view location) {
    std::string where(location);
    if (Slot(format, where) != CacheState::Cached) {
        engine::Log::WarningFormat(LOG, "Cache network: no {0} cached at {1}", Describe(format), where);
        return;
    }
    if (CurrentAd()) {
        engine::Log::WarningFormat(LOG, "Cache network: cannot show a {0} while another ad shows", Describe(format));
        return;
    }
    // Emptied only after both checks, so an ad refused because another one shows stays cached.
    Slot(format, where) = CacheState::Empty;
    const bool rewarded = format == AdFormat::RewardedVideo;
    // A finished rewarded video raises completion and then dismissal, a skipped or failed one just
    // dismissal. An interstitial raises close first unless it failed.
    auto onEnd = [rewarded, where](AdEnd end) {
        detail::Deliver([rewarded, where, end] {
            if (rewarded) {
                if (end == AdEnd::Finished) CacheNetwork::didCompleteRewardedVideo.Invoke(where, S().rewardAmount);
                CacheNetwork::didDismissRewardedVideo.Invoke(where);
            } else {
                if (end != AdEnd::Failed) CacheNetwork::didCloseCacheInterstitial.Invoke(where);
                CacheNetwork::didDismissInterstitial.Invoke(where);
            }
        });
    };
    const float seconds = rewarded ? S().settings.rewardedWatchSeconds : S().settings.watchSeconds;
    detail::ShowAd(std::make_unique<ActiveAd>(AdNetwork::Cache, format, where, seconds, S().settings.viewer, onEnd,
                                              nullptr));
}

}  // namespace

void CacheNetwork::Configure(const NetworkSettings& settings) { S().settings = settings; }
const NetworkSettings& CacheNetwork::Settings() { return S().settings; }
bool CacheNetwork::IsInitialized() { return S().initialized; }

bool CacheNetwork::HasInterstitial(std::string_view location) {
    return Slot(AdFormat::Interstitial, location) == CacheState::Cached;
}
void CacheNetwork::CacheInterstitial(std::string_view location) { Cache(AdFormat::Interstitial, location); }
void CacheNetwork::ShowInterstitial(std::string_view location) { Show(AdFormat::Interstitial, location); }

bool CacheNetwork::HasRewardedVideo(std::string_view location) {
    return Slot(AdFormat::RewardedVideo, location) == CacheState::Cached;
}
void CacheNetwork::CacheRewardedVideo(std::string_view location) { Cache(AdFormat::RewardedVideo, location); }
void CacheNetwork::ShowRewardedVideo(std::string_view location) { Show(AdFormat::RewardedVideo, location); }

void CacheNetwork::AddDataUseConsent(DataUseConsent consent) { S().consent = consent; }
DataUseConsent CacheNetwork::CurrentDataUseConsent() { return S().consent; }

namespace detail {

void StartCacheNetwork() {
    After(S().settings.initSeconds, [] {
        // Set before the event is queued, so a handler of didInitialize already sees
        // IsInitialized() as true.
        S().initialized = true;
        Deliver([] { CacheNetwork::didInitialize.Invoke(); });
    });
}

// The events are static members outside State and have to be cleared one by one; an event added
// later needs its own line here.
void ResetCacheNetwork() {
    S() = State();
    CacheNetwork::didCompleteRewardedVideo.Clear();
    CacheNetwork::didDismissInterstitial.Clear();
    CacheNetwork::didDismissRewardedVideo.Clear();
    CacheNetwork::didCloseCacheInterstitial.Clear();
    CacheNetwork::didInitialize.Clear();
}

}  // namespace detail
}  // namespace adsdk
