/*
 * Runs the ad manager against two simulated ad networks and checks which ad appears, when it may
 * appear and what a finished video pays. The fixture builds a runtime with fresh network settings,
 * Manager() brings a configured manager up in it, and Ready() also calls Init and runs the frames
 * that fill the networks. A test then requests an ad, reads it through OnScreen() and ends it with
 * FinishAd(), because a shown ad stays up until it is told to finish or skip. Process-wide state
 * links the pieces, so table-driven tests call Relaunch() before each case, which also ends the
 * life of any manager reference taken earlier.
 */
#include "game/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "game/ads/ads_run_at_start.h"
#include "game/ads/amazon_switcher.h"
#include "game/data/player_money_new.h"
#include "game/data/purchase_manager.h"
#include "packages/adsdk/cache_network.h"

namespace {

using adsdk::CacheNetwork;
using adsdk::PlacementNetwork;

// Stand-ins for the reward receivers that live in later game folders. They register under the
// receivers' names only while the real types are absent from the build.
struct FakeRank : engine::Component {
    // A count rather than a flag, so that a reward paid twice shows as 2.
    int doubleRewards = 0;
};
struct FakeGarageTuningController : engine::Component {
    int rewards = 0;
};

// The static initialiser runs once per process, so the registry gets the fake a single time and
// later calls return the stored answer. False means a type called "Rank" was already registered;
// the caller then has to skip its case, since a cast to FakeRank would be wrong.
bool FakeRankRegistered() {
    static const bool fake = [] {
        if (engine::ComponentRegistry::Find("Rank")) return false;
        engine::detail::RegisterComponent<FakeRank>("Rank");
        engine::detail::BindMethod<FakeRank>("DoubleReward", [](FakeRank& r) { ++r.doubleRewards; });
        return true;
    }();
    return fake;
}

// Works like FakeRankRegistered(), but is decided separately: one receiver can be real while the
// other is still a fake.
bool FakeGarageRegistered() {
    static const bool fake = [] {
        if (engine::ComponentRegistry::Find("GarageTuningController")) return false;
        engine::detail::RegisterComponent<FakeGarageTuningController>("GarageTuningController");
        engine::detail::BindMethod<FakeGarageTuningController>("Reward",
                                                               [](FakeGarageTuningController& g) { ++g.rewards; });
        return true;
    }();
    return fake;
}

// With zero init and load times a few frames are enough to get an ad, and fill alone decides
// whether the network has one. That makes the network chosen in each test predictable.
adsdk::NetworkSettings Instant(bool fill) {
    adsdk::NetworkSettings s;
    s.fixedFill = fill;
    s.initSeconds = 0.0f;
    s.loadSeconds = 0.0f;
    s.viewer = adsdk::Viewer::Waits;  // each test ends its ads itself
    return s;
}

// Owns the runtime and resets the process-wide state around each test. The preferences are opened
// once per test, not per relaunch, so saved money carries over between the cases of one table.
class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        Relaunch();
    }
    // The runtime goes first, so its components are destroyed while the statics and preferences
    // they may use are still there.
    void TearDown() override {
        runtime.reset();
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }

    // Simulates a new launch: the old runtime is destroyed, statics are cleared, then both
    // networks get their settings before any manager exists to start them. References to the old
    // manager or its objects must not be used afterwards.
    void Relaunch(bool placementFill = true, bool cacheFill = true) {
        runtime.reset();
        engine::ProcessState::SimulateRelaunch();
        PlacementNetwork::Configure(Instant(placementFill));
        CacheNetwork::Configure(Instant(cacheFill));
        runtime = std::make_unique<engine::Runtime>();
    }

    // The object is inactive while the fields are filled in. On an active object the manager
    // starts up inside AddComponent, as the test of later copies shows, and would do so before
    // market and the zone names were set.
    AdsManager& Manager(Market market = Market::GooglePlay, float delay = 0.0f) {
        engine::SceneObject* object = runtime->scene().CreateObject("AdsManager");
        object->SetActive(false);
        auto* ads = object->AddComponent<AdsManager>();
        ads->market = market;
        ads->placementGameId = "1234567";
        ads->placementRewardedZone = "rewardedVideo";
        ads->placementDefaultZone = "video";
        ads->delayBetweenAds = delay;
        object->SetActive(true);
        return *ads;
    }

    // Init, and the frames the networks need to initialise and fill.
    AdsManager& Ready(Market market = Market::GooglePlay, float delay = 0.0f) {
        AdsManager& ads = Manager(market, delay);
        ads.Init(true);
        runtime->RunFrames(5);
        return ads;
    }

    // 'P' or 'C' for the ad on screen, '-' for none.
    static char OnScreen() {
        const adsdk::ActiveAd* ad = adsdk::CurrentAd();
        if (!ad) return '-';
        return ad->network() == adsdk::AdNetwork::Placement ? 'P' : 'C';
    }

    // With no ad on screen this only runs the frames, so loops can call it after a refused request
    // too. The five frames also let the network load its next ad.
    void FinishAd(bool watched = true) {
        if (adsdk::ActiveAd* ad = adsdk::CurrentAd()) watched ? ad->Finish() : ad->Skip();
        runtime->RunFrames(5);
    }

    // The cast is unchecked and relies on the runtime having been built with a simulated clock.
    engine::SimulatedClock& Clock() { return static_cast<engine::SimulatedClock&>(runtime->clock()); }

    std::unique_ptr<engine::Runtime> runtime;
};

// The interval is 60 s, so Init leaves 30 s to wait. Before Init the delay reads 0, yet ShowAds()
// still refuses, so a zero delay alone does not mean an ad can be shown.
TEST_F(AdsManagerTest, TheFirstInterstitialComesAfterHalfTheIntervalOfCountedFrames) {
    AdsManager& ads = Manager(Market::GooglePlay, 60.0f);
    runtime->RunFrames(5);
    EXPECT_EQ(ads.TimeToShowAdsDelay(), 0.0f);
    EXPECT_FALSE(ads.ShowAds());  // not before Init
    ads.Init(true);
    EXPECT_FLOAT_EQ(ads.TimeToShowAdsDelay(), 30.0f);

    runtime->RunFrames(1790);  // 29.83 s at 60 frames a second
    EXPECT_FALSE(ads.ShowAds());
    // 1790 + 12 = 1802 frames, or 30.03 s, just past the 30 s wait.
    runtime->RunFrames(12);
    EXPECT_EQ(ads.TimeToShowAdsDelay(), 0.0f);
    EXPECT_TRUE(ads.ShowAds());
    EXPECT_EQ(ads.TimeToShowAdsDelay(), 60.0f);  // a shown interstitial restarts the interval

    // Frames of a second or more (stalls, loads) are not counted.
    struct Case {
        double frame;
        float counted;
    };
    // The limit is strict: a frame of 0.999 s is subtracted in full and one of exactly 1.0 s not
    // at all. The interstitial shown above is never finished, so these frames are counted while it
    // is still on screen.
    const Case cases[] = {{0.5, 0.5f}, {0.999, 0.999f}, {1.0, 0.0f}, {2.0, 0.0f}, {30.0, 0.0f}};
    for (const Case& c : cases) {
        ads.ResetTimeToShowAds();
        Clock().SetFrameTime(c.frame);
        runtime->RunFrame();
        Clock().SetFrameTime(engine::SimulatedClock::DEFAULT_FRAME_TIME);
        EXPECT_NEAR(60.0f - ads.TimeToShowAdsDelay(), c.counted, 1e-4f) << c.frame << " s frame";
    }
}

TEST_F(AdsManagerTest, InterstitialsAlternateBetweenTheNetworksThatHaveAds) {
    struct Case {
        Market market;
        bool placementFill, cacheFill;
        const char* shown;  // the network of four interstitials in a row
    };
    // The rotation is only a preference. In "PPPP" the cache network is next after each ad but has
    // nothing to show, so the placement network is used again; "----" means that every request was
    // refused.
    const Case cases[] = {
        {Market::GooglePlay, true, true, "PCPC"},
        {Market::AppStore, true, true, "PCPC"},
        {Market::GooglePlay, true, false, "PPPP"},
        {Market::GooglePlay, false, true, "CCCC"},
        {Market::GooglePlay, false, false, "----"},
        {Market::Amazon, true, true, "CCCC"},  // the Amazon build uses the cache network alone
    };
    for (const Case& c : cases) {
        Relaunch(c.placementFill, c.cacheFill);
        // The default delay of 0 keeps the timer from refusing any of the four requests.
        AdsManager& ads = Ready(c.market);
        std::string shown;
        for (int i = 0; i < 4; ++i) {
            const bool ok = ads.ShowAds();
            shown.push_back(ok ? OnScreen() : '-');
            if (ok) {
                // After a placement interstitial the cache network is asked first, and back.
                EXPECT_EQ(ads.NextInterstitialNetwork(),
                          OnScreen() == 'P' ? Ads::DormantNetwork : Ads::PlacementNetwork);
            }
            FinishAd();
        }
        EXPECT_EQ(shown, c.shown) << MarketName(c.market) << " " << c.placementFill << c.cacheFill;
        if (c.market == Market::Amazon) {
            EXPECT_FALSE(PlacementNetwork::IsInitialized());
        }
    }
}

TEST_F(AdsManagerTest, ARewardedVideoPaysItsKindOnceOnTheNetworkThatShowedIt) {
    struct Case {
        int kind;
        char network;
    };
    // Kind 0 pays 1000 money, kind 1 calls DoubleReward on the rank and kind -1 calls Reward on
    // the garage controller.
    const Case cases[] = {{0, 'P'}, {0, 'C'}, {1, 'P'}, {1, 'C'}, {-1, 'P'}, {-1, 'C'}};
    for (const Case& c : cases) {
        if (c.kind == 1 && !FakeRankRegistered()) continue;  // the real receiver has its own tests
        if (c.kind == -1 && !FakeGarageRegistered()) continue;
        // The placement network comes first in the rotation, so it shows the video when it has
        // one. Taking its fill away is what moves the request to the cache network.
        Relaunch(c.network == 'P', true);
        engine::SceneObject* receivers = runtime->scene().CreateObject("Receivers");
        // Created by registered name, the way the real receiver would be. The skips above
        // guarantee that the name stands for the fake, which the cast depends on.
        auto* rank = c.kind == 1 ? static_cast<FakeRank*>(engine::ComponentRegistry::Create(*receivers, "Rank")) : nullptr;
        auto* garage = c.kind == -1 ? static_cast<FakeGarageTuningController*>(
                                          engine::ComponentRegistry::Create(*receivers, "GarageTuningController"))
                                    : nullptr;
        receivers->AddComponent<PurchaseManager>();
        // Preferences outlive Relaunch(), so without this the 6000 left by the first case would
        // carry into the next one.
        engine::Prefs::SetInt("Money", 5000);

        AdsManager& ads = Ready(Market::GooglePlay, 60.0f);
        // About 30 s of the interval are still left here: rewarded videos do not wait for the
        // timer.
        ASSERT_TRUE(ads.ShowAdsReward(c.kind));
        EXPECT_EQ(ads.RewardType(), c.kind);
        ASSERT_EQ(OnScreen(), c.network);
        EXPECT_FALSE(ads.ShowAdsReward(0));  // a second request while the video plays
        // The refused request for kind 0 must not overwrite the kind being played, or the wrong
        // receiver would be paid at the end.
        EXPECT_EQ(ads.RewardType(), c.kind);
        FinishAd();

        // The same completion again pays nothing more.
        if (c.network == 'P') ads.OnPlacementShowComplete("rewardedVideo", adsdk::CompletionState::Completed);
        else CacheNetwork::didCompleteRewardedVideo.Invoke(CacheNetwork::DEFAULT_LOCATION, 1);

        EXPECT_EQ(PlayerMoneyNew::GetMoney(), c.kind == 0 ? 6000 : 5000) << c.kind << c.network;
        if (rank) {
            EXPECT_EQ(rank->doubleRewards, 1);
        }
        if (garage) {
            EXPECT_EQ(garage->rewards, 1);
        }
        // The double reward restarts the interval; the others leave it running.
        if (c.kind == 1) {
            EXPECT_GT(ads.TimeToShowAdsDelay(), 59.0f);  // restarted, then a few frames counted
        } else {
            // Init set 30 s, and the ten frames run by Ready() and FinishAd() bring it to about
            // 29.83 s. A restart would have put it near 60 s.
            EXPECT_LT(ads.TimeToShowAdsDelay(), 30.0f);
        }
        // -1 is both the idle value and the garage kind, so after a garage reward only
        // RewardPending() tells that the request is over.
        EXPECT_EQ(ads.RewardType(), -1);
        EXPECT_FALSE(ads.RewardPending());
    }
}

TEST_F(AdsManagerTest, SkippedOrForeignCompletionsPayNothing) {
    runtime->scene().CreateObject("Shop")->AddComponent<PurchaseManager>();
    AdsManager& ads = Ready();

    // A skipped placement video pays nothing, and the next request is accepted.
    ASSERT_TRUE(ads.ShowAdsReward(0));
    ASSERT_EQ(OnScreen(), 'P');
    FinishAd(false);
    // 5000 is the starting balance with empty preferences; this test never sets it.
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 5000);
    EXPECT_FALSE(ads.RewardPending());

    // The rotation moves on to the cache network; a placement completion arriving for it is
    // not its own and pays nothing, its own completion pays once.
    ASSERT_TRUE(ads.ShowAdsReward(0));
    ASSERT_EQ(OnScreen(), 'C');
    ads.OnPlacementShowComplete("rewardedVideo", adsdk::CompletionState::Completed);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 5000);
    FinishAd();
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 6000);

    // A skipped cache video pays nothing either.
    runtime->RunFrames(5);
    ASSERT_TRUE(ads.ShowAdsReward(0));
    ASSERT_EQ(OnScreen(), 'P');
    FinishAd();
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 7000);
    ASSERT_TRUE(ads.ShowAdsReward(0));
    ASSERT_EQ(OnScreen(), 'C');
    FinishAd(false);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 7000);

    // A scene without the receiver pays nothing and says so; the kind goes back to -1.
    runtime->LoadScene(std::make_unique<engine::Scene>("Race"));
    runtime->RunFrames(5);
    engine::Log::Capture log;
    // The manager outlived the scene load, so ads is still valid, while the Shop object with its
    // PurchaseManager went with the old scene. The request is accepted all the same.
    ASSERT_TRUE(ads.ShowAdsReward(0));
    FinishAd();
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 7000);
    EXPECT_TRUE(log.Contains("No PurchaseManager"));
    EXPECT_EQ(ads.RewardType(), -1);
}

TEST_F(AdsManagerTest, NumberedButtonsShowOneKindWithoutTheTimer) {
    struct Case {
        int num;
        char network;
        adsdk::AdFormat format;
        const char* placement;
    };
    // 0 and 1 show an interstitial and 3 and 4 a rewarded video, the placement network first in
    // each pair. The other numbers show nothing.
    const Case cases[] = {
        {0, 'P', adsdk::AdFormat::PlacementVideo, "video"},
        {1, 'C', adsdk::AdFormat::Interstitial, "Default"},
        {2, '-', {}, ""},
        {3, 'P', adsdk::AdFormat::PlacementVideo, "rewardedVideo"},
        {4, 'C', adsdk::AdFormat::RewardedVideo, "Default"},
        {5, '-', {}, ""},
        {-1, '-', {}, ""},
    };
    for (const Case& c : cases) {
        Relaunch();
        AdsManager& ads = Ready(Market::GooglePlay, 60.0f);  // the interval has not run out
        // As a UI button calls it: by name, with its number.
        ASSERT_TRUE(engine::ComponentRegistry::CallMethod(ads, "ShowAds", c.num));
        ASSERT_EQ(OnScreen(), c.network) << c.num;
        // CurrentAd() is null in these cases, so the checks below must not be reached.
        if (c.network == '-') continue;
        EXPECT_EQ(adsdk::CurrentAd()->format(), c.format);
        EXPECT_EQ(adsdk::CurrentAd()->placement(), c.placement);
    }
}

TEST_F(AdsManagerTest, ConsentAndMarketReachTheNetworks) {
    {
        AdsManager& ads = Ready(Market::GooglePlay);
        EXPECT_EQ(PlacementNetwork::MetaData("gdpr", "consent"), "true");
        EXPECT_EQ(PlacementNetwork::GameId(), "1234567");
        EXPECT_FALSE(PlacementNetwork::TestMode());
        EXPECT_EQ(CacheNetwork::CurrentDataUseConsent(), adsdk::DataUseConsent::Behavioral);
        EXPECT_TRUE(ads.AdsEnabled());
        EXPECT_TRUE(ads.PlacementZoneIsReady());
        EXPECT_TRUE(ads.PlacementRewardedZoneIsReady());
    }
    {
        Relaunch();
        AdsManager& ads = Manager();
        ads.Init(false);
        runtime->RunFrames(5);
        // Without consent the entry is left unset instead of being written as "false", and the
        // network starts anyway.
        EXPECT_FALSE(PlacementNetwork::MetaData("gdpr", "consent").has_value());
        EXPECT_EQ(CacheNetwork::CurrentDataUseConsent(), adsdk::DataUseConsent::NonBehavioral);
        EXPECT_TRUE(PlacementNetwork::IsInitialized());
    }
    {
        // The command line's market replaces the authored one; the Amazon build never starts
        // the placement network and answers CheckVideo from the cache network alone.
        Relaunch(true, false);
        // Set after Relaunch(), which clears it: the last check of this test needs the GooglePlay
        // market back to get its answer from the placement network.
        AdsManager::SetMarketOverride(Market::Amazon);
        AdsManager& ads = Ready(Market::GooglePlay);
        EXPECT_EQ(ads.market, Market::Amazon);
        EXPECT_FALSE(PlacementNetwork::IsInitialized());
        // The placement network has fill here, but it was never started, and the cache network has
        // none.
        EXPECT_FALSE(ads.CheckVideo());
        EXPECT_FALSE(ads.ShowAdsReward(0));
    }
    {
        Relaunch(false, true);
        AdsManager& ads = Ready(Market::Amazon);
        EXPECT_TRUE(ads.CheckVideo());
        Relaunch(true, false);
        AdsManager& google = Ready(Market::GooglePlay);
        // Only the placement network has an ad this time; outside the Amazon build one network
        // with a video is enough.
        EXPECT_TRUE(google.CheckVideo());
    }
}

TEST_F(AdsManagerTest, OneManagerSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
    // Init is not called in this test, so becoming the instance and listening to the cache network
    // both happen as the manager starts up.
    AdsManager& ads = Manager();
    EXPECT_EQ(AdsManager::Instance(), &ads);
    engine::Ref<engine::SceneObject> copyObject = runtime->scene().CreateObject("Copy");
    engine::Ref<AdsManager> copy = copyObject->AddComponent<AdsManager>();
    // No frame has run yet: the copy and its whole object are gone by the time AddComponent
    // returns. The Ref handles turn false for destroyed objects, where plain pointers would
    // dangle.
    EXPECT_FALSE(copy);
    EXPECT_FALSE(copyObject);

    runtime->LoadScene(std::make_unique<engine::Scene>("Garage", 1));
    EXPECT_EQ(AdsManager::Instance(), &ads);
    engine::Ref<AdsManager> later = runtime->scene().CreateObject("AdsManager")->AddComponent<AdsManager>();
    EXPECT_FALSE(later);
    runtime->RunFrame();
    EXPECT_EQ(AdsManager::Instance(), &ads);

    // Only the instance listens to the cache network.
    EXPECT_EQ(CacheNetwork::didCompleteRewardedVideo.Count(), 1u);
}

TEST_F(AdsManagerTest, ScenesShowAnInterstitialAtTheirStartOnceTheIntervalRanOut) {
    {
        Ready(Market::GooglePlay, 0.0f);
        runtime->scene().CreateObject("Start")->AddComponent<AdsRunAtStart>();
        runtime->RunFrame();
        EXPECT_EQ(OnScreen(), 'P');
    }
    {
        Relaunch();
        Ready(Market::GooglePlay, 60.0f);
        runtime->scene().CreateObject("Start")->AddComponent<AdsRunAtStart>();
        runtime->RunFrame();
        // Only a few frames of the 30 s first wait have passed, so the scene start shows nothing.
        EXPECT_EQ(OnScreen(), '-');
    }
    {
        // After a placement interstitial, its close is logged once it has left the screen
        // (looked at after five real seconds).
        Relaunch();
        AdsManager& ads = Ready(Market::GooglePlay, 0.0f);
        engine::Log::Capture log;
        ASSERT_TRUE(ads.ShowAds());
        // 360 frames are 6 s, past the five-second look, but the ad is still up and so no close is
        // logged.
        runtime->RunFrames(360);
        EXPECT_FALSE(log.Contains("[Placement] closed"));
        FinishAd();
        EXPECT_TRUE(log.Contains("[Placement] closed"));
    }
}

TEST_F(AdsManagerTest, AmazonSwitcherKeepsObjectsOfTheirBuild) {
    struct Case {
        bool manager;
        Market market;
        bool isAmazon;
        bool active;
    };
    // An object stays active when isAmazon matches the build. Without a manager the build counts
    // as not Amazon, and the market in those rows is unused; AppStore counts as not Amazon as
    // well.
    const Case cases[] = {
        {false, Market::GooglePlay, false, true}, {false, Market::GooglePlay, true, false},
        {true, Market::GooglePlay, true, false},  {true, Market::GooglePlay, false, true},
        {true, Market::Amazon, true, true},       {true, Market::Amazon, false, false},
        {true, Market::AppStore, true, false},
    };
    for (const Case& c : cases) {
        Relaunch();
        if (c.manager) Manager(c.market);
        engine::SceneObject* object = runtime->scene().CreateObject("Button");
        // The flag is set after the component is added to an active object, so the switcher must
        // not read it before its first frame. The manager, where there is one, already exists by
        // then.
        object->AddComponent<AmazonSwitcher>()->isAmazon = c.isAmazon;
        runtime->RunFrame();
        EXPECT_EQ(object->activeSelf(), c.active) << c.manager << MarketName(c.market) << c.isAmazon;
    }
}

}  // namespace
