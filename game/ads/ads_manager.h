#pragma once
// AdsManager: the one ad manager of the running game. It survives scene loads, schedules
// interstitials on a timer, alternates them (and rewarded videos) between the placement and the
// cache networks, and routes a completed rewarded video to the reward that was asked for:
//   -1  the scene's GarageTuningController: Reward()     (the option chosen to unlock by video)
//    0  the scene's PurchaseManager: Reward()            (free coins)
//    1  the scene's Rank: DoubleReward()                 (the race reward again)
//    2  the scene's GarageControllerNew: UnlockColor()  (the showroom colour chosen to unlock)
//
// The first instance created keeps its object across loads; a later copy destroys its own
// object. The consent screen calls Init once per launch; before that no interstitial is
// scheduled. The manager also drives the ad networks' clock (adsdk::Tick) with real time.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/ads/market.h"
#include "packages/adsdk/placement_network.h"

class AdsManager : public engine::Component,
                   public adsdk::IInitializationListener,
                   public adsdk::ILoadListener,
                   public adsdk::IShowListener {
public:
    AdsManager() = default;
    AdsManager(const AdsManager& other);
    ~AdsManager() override;

    // The surviving instance, or nullptr.
    static AdsManager* Instance();
    // The store build chosen on the command line; it replaces the authored market of the
    // instance when that one is created. nullopt keeps the authored one.
    static void SetMarketOverride(std::optional<Market> market);
    static std::optional<Market> MarketOverride();

    // ---- authored ------------------------------------------------------------------------------
    Market market = Market::GooglePlay;
    std::string placementGameId;
    std::string placementRewardedZone;   // placement id of rewarded videos
    std::string placementDefaultZone;    // placement id of interstitials
    float delayBetweenAds = 60.0f;       // seconds of real time between interstitials

    template <class F> void Fields(F&& f) {
        f("market", market);
        f("placementGameId", placementGameId);
        f("placementRewardedZone", placementRewardedZone);
        f("placementDefaultZone", placementDefaultZone);
        f("delayBetweenAds", delayBetweenAds);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // g: the player's consent to personalised ads.
    void Init(bool g);
    // An interstitial, when the timer has run out and Init has run.
    bool ShowAds();
    // One kind at once, without the timer: 0 placement interstitial, 1 cache interstitial,
    // 3 placement rewarded video, 4 cache rewarded video; other numbers do nothing.
    void ShowAds(int num);
    bool ShowPlacementAd();
    bool ShowCacheAd();
    bool ShowDormantAd();  // the dormant network never has an ad
    bool ShowAdsReward();  // kind -1
    // Records the reward kind and shows a rewarded video by the rotation. Refused (false) while
    // an ad is on screen or a rewarded video's answer is still awaited, so that a second request
    // can neither replace the first one's reward nor be paid by it.
    bool ShowAdsReward(int type);
    void ResetTimeToShowAds();
    // A rewarded video can be shown now.
    bool CheckVideo();
    void CheckAds();

    // ---- placement network listener ------------------------------------------------------------
    void OnInitializationComplete() override;
    void OnInitializationFailed(adsdk::InitError error, const std::string& message) override;
    void OnPlacementLoaded(const std::string& placementId) override;
    void OnPlacementLoadFailed(const std::string& placementId, adsdk::LoadError error,
                               const std::string& message) override;
    void OnPlacementShowFailure(const std::string& placementId, adsdk::ShowError error,
                                const std::string& message) override;
    void OnPlacementShowStart(const std::string& placementId) override;
    void OnPlacementShowClick(const std::string& placementId) override;
    void OnPlacementShowComplete(const std::string& placementId, adsdk::CompletionState state) override;

    // ---- state, read by callers and tests ------------------------------------------------------
    float TimeToShowAdsDelay() const { return timeToShowAdsDelay; }
    bool AdsEnabled() const { return adsEnabled; }
    int RewardType() const { return rewardType; }
    Ads NextInterstitialNetwork() const { return curAdsId; }
    Ads NextRewardNetwork() const { return curAdsRewardId; }
    bool PlacementZoneIsReady() const { return placementZoneIsReady; }
    bool PlacementRewardedZoneIsReady() const { return placementRewardedZoneIsReady; }
    bool RewardPending() const { return rewardShownOn != RewardSource::None; }

private:
    friend class AdsRunAtStart;

    // Which network showed the rewarded video whose completion is awaited: only that network's
    // completion pays, and only once.
    enum class RewardSource { None, Placement, Cache };

    // The cache network's listener ids; a copy of the component starts unsubscribed.
    struct Subscriptions {
        engine::ListenerId ids[5] = {};
        Subscriptions() = default;
        Subscriptions(const Subscriptions&) {}
        Subscriptions& operator=(const Subscriptions&) { return *this; }
    };

    bool ShowThreeAdsType();
    bool ShowPlacementReward();
    bool ShowCacheReward();
    bool ShowDormantReward();
    bool MarketUsingPlacementNetwork() const;
    // A rewarded video of this network completed: pays once if it is the one awaited.
    void RewardCompleted(RewardSource from);
    void Reward();
    engine::Routine CheckAdsIE();

    void OnCacheNetworkInitialized();
    void OnCacheRewardedVideoCompleted(const std::string& location, int reward);
    void OnCacheInterstitialDismissed(const std::string& location);
    void OnCacheRewardedVideoDismissed(const std::string& location);
    void OnCacheInterstitialClosed(const std::string& location);

    Ads curAdsId = Ads::PlacementNetwork;
    Ads curAdsRewardId = Ads::PlacementNetwork;
    float timeToShowAdsDelay = 0.0f;  // real seconds left before an interstitial may show
    bool adsEnabled = false;
    bool placementZoneIsReady = false;
    bool placementRewardedZoneIsReady = false;
    int rewardType = -1;
    RewardSource rewardShownOn = RewardSource::None;
    Subscriptions subscriptions;
};
