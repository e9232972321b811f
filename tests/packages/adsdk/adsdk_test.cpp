/*
 * Tests the placement network and the cache network on simulated time: nothing waits for a real
 * clock, and answers arrive as the tests call Tick. Listeners turn each answer into a line of
 * text, and a test compares the lines gathered since its last look, so order and number are
 * checked as well as content. Both networks are reached through static calls, so the fixture
 * simulates a relaunch around each test. The usual path is configure, initialise, load, show, then
 * tick until the ad ends.
 */
#include "packages/adsdk/adsdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "packages/adsdk/cache_network.h"
#include "packages/adsdk/placement_network.h"

namespace {

using adsdk::CacheNetwork;
using adsdk::PlacementNetwork;

// Records every placement-network answer as one short line.
class Recorder : public engine::Component,
                 public adsdk::IInitializationListener,
                 public adsdk::ILoadListener,
                 public adsdk::IShowListener {
public:
    std::vector<std::string> seen;
    void OnInitializationComplete() override { seen.push_back("init"); }
    void OnInitializationFailed(adsdk::InitError e, const std::string&) override {
        seen.push_back(std::string("init failed ") + adsdk::ToString(e));
    }
    void OnPlacementLoaded(const std::string& id) override { seen.push_back("loaded " + id); }
    void OnPlacementLoadFailed(const std::string& id, adsdk::LoadError e, const std::string&) override {
        seen.push_back("load failed " + id + " " + adsdk::ToString(e));
    }
    void OnPlacementShowFailure(const std::string& id, adsdk::ShowError e, const std::string&) override {
        seen.push_back("show failed " + id + " " + adsdk::ToString(e));
    }
    void OnPlacementShowStart(const std::string& id) override { seen.push_back("start " + id); }
    void OnPlacementShowClick(const std::string& id) override { seen.push_back("click " + id); }
    void OnPlacementShowComplete(const std::string& id, adsdk::CompletionState s) override {
        seen.push_back("complete " + id + " " + adsdk::ToString(s));
    }
    // Hands over the lines and leaves the list empty, so each check covers only what came since
    // the one before.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

// Fixes the fill and keeps the times short. The waits in the tests are chosen around these values:
// 0.2 passes the start-up, 0.6 passes a load, 2.0 an ordinary ad and 3.2 a rewarded one. Changing
// a time here means going through those waits too.
adsdk::NetworkSettings Quick(bool fill, adsdk::Viewer viewer = adsdk::Viewer::Finishes) {
    adsdk::NetworkSettings s;
    s.fixedFill = fill;
    s.initSeconds = 0.1f;
    s.loadSeconds = 0.5f;
    s.watchSeconds = 2.0f;
    s.rewardedWatchSeconds = 3.0f;
    s.viewer = viewer;
    return s;
}

class AdNetworks : public ::testing::Test {
protected:
    void SetUp() override { engine::ProcessState::SimulateRelaunch(); }
    void TearDown() override { engine::ProcessState::SimulateRelaunch(); }

    void Ticks(float seconds, float step = 0.1f) {
        // The small margin keeps rounding in the summed steps from adding a tick: 0.2 with steps
        // of 0.1 gives exactly two.
        for (float t = 0; t < seconds - 1e-4f; t += step) adsdk::Tick(step);
    }
    Recorder& NewRecorder() { return *runtime.scene().CreateObject("Recorder")->AddComponent<Recorder>(); }
    // The recorder must be empty on entry, because the check wants "init" as its only line. A
    // failed assertion here returns from this helper, not from the calling test.
    void InitPlacement(Recorder& r) {
        PlacementNetwork::Initialize("game", false, &r);
        Ticks(0.2f);
        ASSERT_EQ(r.Take(), std::vector<std::string>{"init"});
    }

    engine::Runtime runtime;
};

using Lines = std::vector<std::string>;

TEST_F(AdNetworks, PlacementLoadsAnswerAfterTheLoadTimeAndAShowUsesTheLoad) {
    PlacementNetwork::Configure(Quick(true));
    Recorder& r = NewRecorder();
    PlacementNetwork::Load("video", &r);  // before initialisation
    PlacementNetwork::Initialize("", false, &r);
    Ticks(0.2f);
    // The failed attempt with an empty game id does not block a later one: the next line
    // initialises with a proper id and succeeds.
    EXPECT_EQ(r.Take(), (Lines{"load failed video NotInitialized", "init failed InvalidGameId"}));
    InitPlacement(r);
    EXPECT_EQ(PlacementNetwork::GameId(), "game");

    PlacementNetwork::Show("video", &r);
    PlacementNetwork::Load("video", &r);
    PlacementNetwork::Load("video", &r);  // joins the load in progress
    // At 0.4 of the 0.5 second load only the refused show has answered; the 0.2 that follows takes
    // the load past its time, and both callers are told.
    Ticks(0.4f);
    EXPECT_EQ(r.Take(), (Lines{"show failed video NotReady"}));
    Ticks(0.2f);
    EXPECT_EQ(r.Take(), (Lines{"loaded video", "loaded video"}));

    PlacementNetwork::Show("video", &r);
    EXPECT_TRUE(PlacementNetwork::IsShowing());
    // Showing uses up the load at once, before any tick, so another show of this placement needs a
    // new load.
    EXPECT_FALSE(PlacementNetwork::IsLoaded("video"));
    PlacementNetwork::Show("video", &r);  // one ad at a time
    adsdk::Tick(0.1f);
    EXPECT_EQ(r.Take(), (Lines{"start video", "show failed video AlreadyShowing"}));
    adsdk::CurrentAd()->Click();
    // With the tick already made this comes to 2.1 seconds, just past the watch time of 2.0.
    Ticks(2.0f);
    EXPECT_EQ(r.Take(), (Lines{"click video", "complete video Completed"}));
    EXPECT_FALSE(PlacementNetwork::IsShowing());
    EXPECT_EQ(adsdk::CurrentAd(), nullptr);
}

TEST_F(AdNetworks, TheViewerDecidesHowAnAdEnds) {
    struct Case {
        adsdk::Viewer viewer;
        const char* action;  // what the automation does before the watch time is up
        const char* expected;
    };
    const Case cases[] = {
        {adsdk::Viewer::Finishes, "", "complete v Completed"},
        {adsdk::Viewer::Skips, "", "complete v Skipped"},
        {adsdk::Viewer::Waits, "", ""},  // still on screen
        {adsdk::Viewer::Waits, "finish", "complete v Completed"},
        {adsdk::Viewer::Finishes, "skip", "complete v Skipped"},
        {adsdk::Viewer::Finishes, "fail", "complete v Failed"},
    };
    for (const Case& c : cases) {
        engine::ProcessState::SimulateRelaunch();
        PlacementNetwork::Configure(Quick(true, c.viewer));
        Recorder& r = NewRecorder();
        InitPlacement(r);
        PlacementNetwork::Load("v", &r);
        Ticks(0.6f);
        PlacementNetwork::Show("v", &r);
        adsdk::Tick(0.1f);
        // Drops the load and start lines, so that only the ending is compared below.
        r.Take();
        adsdk::ActiveAd* ad = adsdk::CurrentAd();
        ASSERT_NE(ad, nullptr);
        // One tick of 0.1 has gone from the 2.0 second watch time.
        EXPECT_NEAR(ad->Remaining(), 1.9f, 1e-4f);
        std::string action = c.action;
        if (action == "finish") ad->Finish();
        if (action == "skip") ad->Skip();
        if (action == "fail") ad->Fail();
        // For the "skip" case this asks for a finish after the skip, and the result must still be
        // Skipped.
        if (!action.empty()) ad->Finish();  // a second end changes nothing
        Ticks(3.2f);
        // An empty expectation means that no ending is reported, and the last check then wants the
        // ad still on screen after 3.2 more seconds.
        Lines expected = *c.expected ? Lines{c.expected} : Lines{};
        EXPECT_EQ(r.Take(), expected) << static_cast<int>(c.viewer) << " " << c.action;
        EXPECT_EQ(adsdk::CurrentAd() != nullptr, expected.empty());
    }
}

TEST_F(AdNetworks, FillFollowsTheSettingsAndAGoneListenerGetsNothing) {
    adsdk::NetworkSettings half = Quick(true);
    // The fixed answer has to be cleared for the probability to decide.
    half.fixedFill.reset();
    half.fillProbability = 0.5f;
    PlacementNetwork::Configure(half);
    Recorder& r = NewRecorder();
    InitPlacement(r);
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        PlacementNetwork::Load("p", &r);
        Ticks(0.6f);
        // About 100 of the 200 loads should fill. The accepted range of 71 to 129 is some four
        // standard deviations (about 7 each) to either side, so a chance failure is rare.
        filled += PlacementNetwork::IsLoaded("p") ? 1 : 0;
        if (PlacementNetwork::IsLoaded("p")) {
            PlacementNetwork::Show("p", &r);
            adsdk::CurrentAd()->Finish();
            // A tick of no length is enough to deliver the ending, so the next round can load and
            // show again.
            adsdk::Tick(0.0f);
        }
    }
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);

    PlacementNetwork::Configure(Quick(false));
    r.Take();
    PlacementNetwork::Load("q", &r);
    // The recorder goes with its object in the next frame while the load is still pending, so r
    // must not be used after that.
    engine::Destroy(r.gameObject());
    runtime.RunFrame();  // the listener is gone before the answer
    Ticks(0.6f);
    EXPECT_FALSE(PlacementNetwork::IsLoaded("q"));
}

TEST_F(AdNetworks, TheCacheNetworkRaisesItsEventsInOrder) {
    CacheNetwork::Configure(Quick(true));
    Lines seen;
    CacheNetwork::didInitialize.Add([&] { seen.push_back("initialized"); });
    CacheNetwork::didCompleteRewardedVideo.Add(
        [&](const std::string& l, int reward) { seen.push_back("complete " + l + " " + std::to_string(reward)); });
    CacheNetwork::didDismissRewardedVideo.Add([&](const std::string& l) { seen.push_back("dismiss video " + l); });
    CacheNetwork::didDismissInterstitial.Add([&](const std::string& l) { seen.push_back("dismiss " + l); });
    CacheNetwork::didCloseCacheInterstitial.Add([&](const std::string& l) { seen.push_back("close " + l); });

    // No initialise call is made here: ticking alone brings the cache network up.
    Ticks(0.2f);
    EXPECT_EQ(seen, Lines{"initialized"});
    EXPECT_TRUE(CacheNetwork::IsInitialized());
    seen.clear();

    engine::Log::Capture log;
    CacheNetwork::ShowRewardedVideo();  // nothing cached: nothing happens
    EXPECT_EQ(adsdk::CurrentAd(), nullptr);
    CacheNetwork::CacheRewardedVideo();
    CacheNetwork::CacheInterstitial();
    EXPECT_FALSE(CacheNetwork::HasRewardedVideo());
    Ticks(0.6f);
    ASSERT_TRUE(CacheNetwork::HasRewardedVideo());
    ASSERT_TRUE(CacheNetwork::HasInterstitial(CacheNetwork::DEFAULT_LOCATION));

    CacheNetwork::ShowRewardedVideo();
    EXPECT_FALSE(CacheNetwork::HasRewardedVideo());
    CacheNetwork::ShowInterstitial();  // another ad is on screen: stays cached
    EXPECT_TRUE(CacheNetwork::HasInterstitial());
    // Rewarded videos run for their own 3.0 seconds, so the 2.0 of an ordinary ad would be too
    // short a wait.
    Ticks(3.2f);
    EXPECT_EQ(seen, (Lines{"complete Default 1", "dismiss video Default"}));
    seen.clear();

    // Needs no new caching: the interstitial refused while the video was on screen is still held.
    CacheNetwork::ShowInterstitial();
    adsdk::CurrentAd()->Skip();
    adsdk::Tick(0.1f);
    EXPECT_EQ(seen, (Lines{"close Default", "dismiss Default"}));
    seen.clear();

    CacheNetwork::CacheRewardedVideo();
    Ticks(0.6f);
    CacheNetwork::ShowRewardedVideo();
    adsdk::CurrentAd()->Skip();
    adsdk::Tick(0.1f);
    EXPECT_EQ(seen, (Lines{"dismiss video Default"}));  // skipped: no completion

    CacheNetwork::Configure(Quick(false));
    CacheNetwork::CacheInterstitial();
    // The earlier interstitial was used up by its show, so with no fill the cache stays empty
    // after the load time.
    Ticks(0.6f);
    EXPECT_FALSE(CacheNetwork::HasInterstitial());

    CacheNetwork::AddDataUseConsent(adsdk::DataUseConsent::NonBehavioral);
    EXPECT_EQ(CacheNetwork::CurrentDataUseConsent(), adsdk::DataUseConsent::NonBehavioral);
}

}  // namespace
