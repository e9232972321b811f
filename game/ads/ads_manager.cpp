#include "game/ads/ads_manager.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/data/purchase_manager.h"
#include "packages/adsdk/cache_network.h"

ENGINE_COMPONENT(AdsManager);
ENGINE_BIND_METHOD(AdsManager, Init);
ENGINE_BIND_METHOD(AdsManager, ShowAds);
ENGINE_BIND_METHOD(AdsManager, ShowAdsReward);
ENGINE_BIND_METHOD(AdsManager, ResetTimeToShowAds);
ENGINE_BIND_METHOD(AdsManager, CheckAds);

namespace {

constexpr const char* LOG = "ads";

struct Statics {
    engine::Ref<AdsManager> instance;
    std::optional<Market> marketOverride;
};

Statics& S() {
    static Statics statics;
    return statics;
}

const engine::ProcessState::Registration relaunch{[] { S() = Statics(); }};

// Reward kinds.
constexpr int REWARD_TUNING_OPTION = -1;
constexpr int REWARD_FREE_COINS = 0;
constexpr int REWARD_DOUBLE_RACE = 1;
// The showroom's colour video: the colour waiting to be unlocked.
constexpr int REWARD_SHOWROOM_COLOR = 2;

// The shop's free-coins button asks for its video through this.
const bool rewardedVideoInstalled = [] {
    PurchaseManager::SetRewardedVideo([](int rewardKind) {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowAdsReward(rewardKind);
    });
    return true;
}();

// Calls the bound method of the first component registered under typeName on an active object
// of the current scene. The garage tuning controller and the race ranking live in game folders
// above this one and register themselves by name, so the ad manager reaches them through the
// registry; a scene (or a build) without the receiver pays nothing, which is logged.
void CallSceneReceiver(const engine::Component& from, std::string_view typeName, std::string_view method) {
    engine::Runtime* runtime = from.runtime();
    if (!runtime) runtime = engine::Runtime::Current();
    if (!runtime || !engine::ComponentRegistry::Find(typeName)) {
        engine::Log::WarningFormat(LOG, "No {0} to receive the reward", typeName);
        return;
    }
    engine::Component* receiver = nullptr;
    runtime->scene().VisitObjects(false, [&](engine::SceneObject& object) {
        receiver = engine::ComponentRegistry::GetComponent(object, typeName);
        return receiver == nullptr;
    });
    if (!receiver) {
        engine::Log::WarningFormat(LOG, "No {0} in this scene: the reward is not paid", typeName);
        return;
    }
    if (!engine::ComponentRegistry::CallMethod(*receiver, method))
        engine::Log::ErrorFormat(LOG, "{0} has no bound method {1}: the reward is not paid", typeName, method);
}

}  // namespace

std::optional<Market> ParseMarket(std::string_view name) {
    if (name == "GooglePlay") return Market::GooglePlay;
    if (name == "Amazon") return Market::Amazon;
    if (name == "AppStore") return Market::AppStore;
    return std::nullopt;
}

const char* MarketName(Market market) {
    switch (market) {
        case Market::GooglePlay: return "GooglePlay";
        case Market::Amazon: return "Amazon";
        case Market::AppStore: return "AppStore";
    }
    return "Unknown";
}

AdsManager::AdsManager(const AdsManager& other) = default;
AdsManager::~AdsManager() = default;

AdsManager* AdsManager::Instance() { return S().instance.Get(); }
void AdsManager::SetMarketOverride(std::optional<Market> market) { S().marketOverride = market; }
std::optional<Market> AdsManager::MarketOverride() { return S().marketOverride; }

void AdsManager::Awake() {
    if (S().instance && S().instance.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    S().instance = engine::Ref<AdsManager>(this);
    if (S().marketOverride) market = *S().marketOverride;
    engine::DontDestroyOnLoad(gameObject());
}

void AdsManager::OnEnable() {
    if (Instance() != this) return;  // a copy on its way out subscribes to nothing
    using adsdk::CacheNetwork;
    engine::ListenerId* ids = subscriptions.ids;
    ids[0] = CacheNetwork::didCompleteRewardedVideo.Add(
        [self = engine::Ref<AdsManager>(this)](const std::string& location, int reward) {
            if (self) self->OnCacheRewardedVideoCompleted(location, reward);
        });
    ids[1] = CacheNetwork::didDismissInterstitial.Add([self = engine::Ref<AdsManager>(this)](const std::string& l) {
        if (self) self->OnCacheInterstitialDismissed(l);
    });
    ids[2] = CacheNetwork::didDismissRewardedVideo.Add([self = engine::Ref<AdsManager>(this)](const std::string& l) {
        if (self) self->OnCacheRewardedVideoDismissed(l);
    });
    ids[3] = CacheNetwork::didCloseCacheInterstitial.Add(
        [self = engine::Ref<AdsManager>(this)](const std::string& l) {
            if (self) self->OnCacheInterstitialClosed(l);
        });
    ids[4] = CacheNetwork::didInitialize.Add([self = engine::Ref<AdsManager>(this)] {
        if (self) self->OnCacheNetworkInitialized();
    });
}

void AdsManager::OnDisable() {
    using adsdk::CacheNetwork;
    engine::ListenerId* ids = subscriptions.ids;
    CacheNetwork::didCompleteRewardedVideo.Remove(ids[0]);
    CacheNetwork::didDismissInterstitial.Remove(ids[1]);
    CacheNetwork::didDismissRewardedVideo.Remove(ids[2]);
    CacheNetwork::didCloseCacheInterstitial.Remove(ids[3]);
    CacheNetwork::didInitialize.Remove(ids[4]);
    std::fill(std::begin(subscriptions.ids), std::end(subscriptions.ids), engine::ListenerId{0});
    // The cache network's answer can no longer reach this manager: stop waiting for it.
    if (rewardShownOn == RewardSource::Cache) rewardShownOn = RewardSource::None;
}

void AdsManager::Update() {
    if (Instance() != this) return;
    // Real seconds: ads play and the interval runs while the game is paused, and the long-frame
    // rule below sees the true frame length (the scaled delta is capped well below 1 s).
    const float frame = engine::Time::UnscaledDeltaTime();
    adsdk::Tick(frame);
    if (!adsEnabled || timeToShowAdsDelay <= 0.0f) return;
    float left = timeToShowAdsDelay;
    if (frame < 1.0f) left -= frame;  // a frame of a second or more (a stall, a load) is not counted
    timeToShowAdsDelay = std::max(left, 0.0f);
}

bool AdsManager::MarketUsingPlacementNetwork() const {
    return market == Market::GooglePlay || market == Market::AppStore;
}

void AdsManager::Init(bool g) {
    if (MarketUsingPlacementNetwork()) {
        if (g) adsdk::PlacementNetwork::SetMetaData("gdpr", "consent", "true");
        adsdk::PlacementNetwork::Initialize(placementGameId, false, engine::Ref<adsdk::IInitializationListener>(this));
    }
    timeToShowAdsDelay = delayBetweenAds * 0.5f;
    adsdk::CacheNetwork::AddDataUseConsent(g ? adsdk::DataUseConsent::Behavioral
                                             : adsdk::DataUseConsent::NonBehavioral);
    adsEnabled = true;
}

bool AdsManager::ShowAds() {
    if (timeToShowAdsDelay == 0.0f && adsEnabled) return ShowThreeAdsType();
    return false;
}

void AdsManager::ShowAds(int num) {
    switch (num) {
        case 0: ShowPlacementAd(); break;
        case 1: ShowCacheAd(); break;
        case 3: ShowPlacementReward(); break;
        case 4: ShowCacheReward(); break;
        default: break;
    }
}

bool AdsManager::ShowThreeAdsType() {
    const bool shown = curAdsId == Ads::PlacementNetwork ? (ShowPlacementAd() || ShowCacheAd())
                                                         : (ShowCacheAd() || ShowPlacementAd());
    if (!shown) engine::Log::Info(LOG, "No Ads, sorry");
    return shown;
}

bool AdsManager::ShowPlacementAd() {
    if (!MarketUsingPlacementNetwork() || !placementZoneIsReady) return false;
    engine::Log::Info(LOG, "[Placement]");
    adsdk::PlacementNetwork::Show(placementDefaultZone, engine::Ref<adsdk::IShowListener>(this));
    curAdsId = Ads::DormantNetwork;
    timeToShowAdsDelay = delayBetweenAds;
    StartRoutine(CheckAdsIE());
    return true;
}

bool AdsManager::ShowCacheAd() {
    if (!adsdk::CacheNetwork::HasInterstitial()) {
        adsdk::CacheNetwork::CacheInterstitial();
        return false;
    }
    engine::Log::Info(LOG, "[Cache]");
    adsdk::CacheNetwork::ShowInterstitial();
    curAdsId = Ads::PlacementNetwork;
    timeToShowAdsDelay = delayBetweenAds;
    return true;
}

bool AdsManager::ShowDormantAd() { return false; }

bool AdsManager::ShowAdsReward() { return ShowAdsReward(REWARD_TUNING_OPTION); }

bool AdsManager::ShowAdsReward(int type) {
    if (adsdk::CurrentAd() || rewardShownOn != RewardSource::None) {
        engine::Log::Warning(LOG, "A video is still on screen or its reward not yet settled: request refused");
        return false;
    }
    rewardType = type;
    const bool shown = curAdsRewardId == Ads::PlacementNetwork ? (ShowPlacementReward() || ShowCacheReward())
                                                               : (ShowCacheReward() || ShowPlacementReward());
    if (!shown) engine::Log::Info(LOG, "Fail");
    return shown;
}

bool AdsManager::ShowPlacementReward() {
    if (!MarketUsingPlacementNetwork() || !placementRewardedZoneIsReady) return false;
    rewardShownOn = RewardSource::Placement;
    adsdk::PlacementNetwork::Show(placementRewardedZone, engine::Ref<adsdk::IShowListener>(this));
    curAdsRewardId = Ads::DormantNetwork;
    return true;
}

bool AdsManager::ShowCacheReward() {
    if (!adsdk::CacheNetwork::HasRewardedVideo()) {
        adsdk::CacheNetwork::CacheRewardedVideo();
        return false;
    }
    // The network shows nothing while another ad is on screen; only a video that really goes
    // on screen is awaited.
    const bool goesOnScreen = adsdk::CurrentAd() == nullptr;
    adsdk::CacheNetwork::ShowRewardedVideo();
    if (goesOnScreen) rewardShownOn = RewardSource::Cache;
    curAdsRewardId = Ads::PlacementNetwork;
    return true;
}

bool AdsManager::ShowDormantReward() { return false; }

void AdsManager::ResetTimeToShowAds() { timeToShowAdsDelay = delayBetweenAds; }

bool AdsManager::CheckVideo() {
    if (MarketUsingPlacementNetwork() && placementRewardedZoneIsReady) return true;
    return adsdk::CacheNetwork::HasRewardedVideo();
}

void AdsManager::CheckAds() { StartRoutine(CheckAdsIE()); }

engine::Routine AdsManager::CheckAdsIE() {
    co_await engine::Wait::RealSeconds(5.0f);
    while (adsdk::PlacementNetwork::IsShowing()) co_await engine::Wait::Frame{};
    engine::Log::Info(LOG, "[Placement] closed");
}

void AdsManager::RewardCompleted(RewardSource from) {
    if (rewardShownOn != from) {
        engine::Log::Warning(LOG, "A reward completion that no rewarded video awaits was ignored");
        return;
    }
    rewardShownOn = RewardSource::None;
    Reward();
}

void AdsManager::Reward() {
    switch (rewardType) {
        case REWARD_DOUBLE_RACE:
            CallSceneReceiver(*this, "Rank", "DoubleReward");
            timeToShowAdsDelay = delayBetweenAds;
            break;
        case REWARD_FREE_COINS:
            if (PurchaseManager* purchases = PurchaseManager::Instance()) purchases->Reward();
            else engine::Log::Warning(LOG, "No PurchaseManager in this scene: the reward is not paid");
            break;
        case REWARD_TUNING_OPTION:
            CallSceneReceiver(*this, "GarageTuningController", "Reward");
            break;
        case REWARD_SHOWROOM_COLOR:
            CallSceneReceiver(*this, "GarageControllerNew", "UnlockColor");
            break;
        default:
            engine::Log::WarningFormat(LOG, "Unknown reward kind {0}: nothing paid", rewardType);
            break;
    }
    rewardType = REWARD_TUNING_OPTION;
}

// ---- placement network ------------------------------------------------------------------------

void AdsManager::OnInitializationComplete() {
    engine::Log::Info(LOG, "Init Success");
    adsdk::PlacementNetwork::Load(placementDefaultZone, engine::Ref<adsdk::ILoadListener>(this));
    adsdk::PlacementNetwork::Load(placementRewardedZone, engine::Ref<adsdk::ILoadListener>(this));
}

void AdsManager::OnInitializationFailed(adsdk::InitError error, const std::string& message) {
    engine::Log::ErrorFormat(LOG, "Init Failed: [{0}]: {1}", adsdk::ToString(error), message);
}

void AdsManager::OnPlacementLoaded(const std::string& placementId) {
    engine::Log::Info(LOG, "Load Success: " + placementId);
    if (placementId == placementDefaultZone) placementZoneIsReady = true;
    else if (placementId == placementRewardedZone) placementRewardedZoneIsReady = true;
}

void AdsManager::OnPlacementLoadFailed(const std::string& placementId, adsdk::LoadError error,
                                       const std::string& message) {
    engine::Log::WarningFormat(LOG, "Load Failed: [{0}:{1}] {2}", adsdk::ToString(error), placementId, message);
}

void AdsManager::OnPlacementShowFailure(const std::string& placementId, adsdk::ShowError error,
                                        const std::string& message) {
    engine::Log::WarningFormat(LOG, "Show Failure {0}: [{1}] {2}", placementId, adsdk::ToString(error), message);
    // No completion follows a failed show: a rewarded video asked of this network will not pay.
    if (placementId == placementRewardedZone && rewardShownOn == RewardSource::Placement)
        rewardShownOn = RewardSource::None;
}

void AdsManager::OnPlacementShowStart(const std::string& placementId) {
    engine::Log::Info(LOG, "Show Start: " + placementId);
}

void AdsManager::OnPlacementShowClick(const std::string& placementId) {
    engine::Log::Info(LOG, "Show Click: " + placementId);
}

void AdsManager::OnPlacementShowComplete(const std::string& placementId, adsdk::CompletionState state) {
    engine::Log::InfoFormat(LOG, "Show Complete {0}: {1}", adsdk::ToString(state), placementId);
    if (placementId == placementDefaultZone) {
        placementZoneIsReady = false;
        adsdk::PlacementNetwork::Load(placementDefaultZone, engine::Ref<adsdk::ILoadListener>(this));
    } else if (placementId == placementRewardedZone) {
        placementRewardedZoneIsReady = false;
        if (state == adsdk::CompletionState::Completed) RewardCompleted(RewardSource::Placement);
        else if (rewardShownOn == RewardSource::Placement) rewardShownOn = RewardSource::None;  // skipped: no pay
        adsdk::PlacementNetwork::Load(placementRewardedZone, engine::Ref<adsdk::ILoadListener>(this));
    }
}

// ---- cache network ----------------------------------------------------------------------------

void AdsManager::OnCacheNetworkInitialized() {
    adsdk::CacheNetwork::CacheRewardedVideo();
    adsdk::CacheNetwork::CacheInterstitial();
}

void AdsManager::OnCacheRewardedVideoCompleted(const std::string& location, int reward) {
    RewardCompleted(RewardSource::Cache);
}

void AdsManager::OnCacheInterstitialDismissed(const std::string& location) { adsdk::CacheNetwork::CacheInterstitial(); }

void AdsManager::OnCacheRewardedVideoDismissed(const std::string& location) {
    // Dismissal follows the completion, so a video that gets here still awaited was not
    // watched to the end.
    if (rewardShownOn == RewardSource::Cache) rewardShownOn = RewardSource::None;
    adsdk::CacheNetwork::CacheRewardedVideo();
}

void AdsManager::OnCacheInterstitialClosed(const std::string& location) { engine::Log::Info(LOG, "[Cache] closed"); }
