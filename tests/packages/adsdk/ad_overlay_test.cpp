/*
 * Plays a rewarded video with the overlay installed and checks that the close control decides how
 * it ends. Each pass caches and shows an ad, taps away from the control, then taps on it, and
 * reads the outcome from what the two listeners wrote. The pass that closes early expects a skip,
 * and the pass that first runs the watch time down expects a finish.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "packages/adsdk/ad_overlay.h"
#include "packages/adsdk/adsdk.h"
#include "packages/adsdk/cache_network.h"

namespace {

// Shows a rewarded video on the cache network and waits until it is on screen; the listeners
// are removed again when the returned guard goes.
struct Listening {
    engine::ListenerId completed = 0, dismissed = 0;
    ~Listening() {
        adsdk::CacheNetwork::didCompleteRewardedVideo.Remove(completed);
        adsdk::CacheNetwork::didDismissRewardedVideo.Remove(dismissed);
    }
};

adsdk::ActiveAd* ShowRewarded(adsdk::AdEnd* endedWith, bool* ended, std::optional<Listening>& listening) {
    adsdk::Reset();
    adsdk::InstallOverlay();  // viewers wait for the close control
    listening.emplace();
    listening->completed = adsdk::CacheNetwork::didCompleteRewardedVideo.Add([=](const std::string&, int) {
        *ended = true;
        *endedWith = adsdk::AdEnd::Finished;
    });
    listening->dismissed = adsdk::CacheNetwork::didDismissRewardedVideo.Add([=](const std::string&) {
        // A completed video raises completion before dismissal, so a dismissal that finds the flag
        // already set must leave Finished alone.
        if (!*ended) *endedWith = adsdk::AdEnd::Skipped;
        *ended = true;
    });
    // Asks again on each tick, since a single request may go unfilled; gives up after 600 ticks of
    // 0.1, or 60 seconds of ad time.
    for (int i = 0; i < 600 && !adsdk::CacheNetwork::HasRewardedVideo(); ++i) {
        adsdk::CacheNetwork::CacheRewardedVideo();
        adsdk::Tick(0.1f);
    }
    adsdk::CacheNetwork::ShowRewardedVideo();
    for (int i = 0; i < 50 && !adsdk::CurrentAd(); ++i) adsdk::Tick(0.1f);
    return adsdk::CurrentAd();
}

void TapAt(engine::Vector2 point) {
    engine::Input::PointerDown(0, point);
    engine::Input::BeginFrame();
}

TEST(AdOverlay, CloseControlSkipsEarlyAndFinishesOnceTheTimeIsUp) {
    engine::Canvas::SetScreenSize(1280, 720);
    engine::Rect close = adsdk::CloseControlRect(1280, 720);
    engine::Vector2 centre{close.x + close.width / 2, close.y + close.height / 2};
    for (bool waitToTheEnd : {false, true}) {
        SCOPED_TRACE(waitToTheEnd ? "closed after the end" : "closed early");
        engine::Input::Reset();
        // Neither listener writes Failed, so the final check cannot pass on the starting value.
        adsdk::AdEnd how = adsdk::AdEnd::Failed;
        bool ended = false;
        // Declared after the two results so that it is destroyed first, and no listener is left
        // holding pointers to dead locals.
        std::optional<Listening> listening;
        adsdk::ActiveAd* ad = ShowRewarded(&how, &ended, listening);
        ASSERT_TRUE(ad);
        if (waitToTheEnd)
            for (int i = 0; i < 1000 && ad->Remaining() > 0; ++i) adsdk::Tick(0.1f);
        EXPECT_FALSE(ad->Ended()) << "the viewer waits for the close control";
        TapAt({10, 10});  // elsewhere: the ad stays, and the game's UI must not get the touch
        EXPECT_TRUE(adsdk::OverlayInputStep());
        EXPECT_FALSE(ad->Ended());
        // Clears the first press so that the next step sees only the tap on the control.
        engine::Input::Reset();
        TapAt(centre);
        EXPECT_TRUE(adsdk::OverlayInputStep());
        adsdk::Tick(0.1f);
        EXPECT_TRUE(ended);
        EXPECT_EQ(how, waitToTheEnd ? adsdk::AdEnd::Finished : adsdk::AdEnd::Skipped);
        EXPECT_FALSE(adsdk::OverlayInputStep()) << "no ad: touches go to the game again";
    }
    adsdk::Reset();
    engine::Input::Reset();
}

}  // namespace
