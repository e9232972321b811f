/*
 * Paints the current ad across the whole screen and turns touches on its close box into the end of
 * that ad. Draw and OverlayInputStep both ask CurrentAd afresh and take the box from
 * CloseControlRect, so picture and touch area agree while both work from the same screen size. No
 * ad pointer is kept between calls, because Tick destroys an ended ad. Nothing is drawn until
 * InstallOverlay has registered Draw.
 */
#include "packages/adsdk/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/render/screen_overlay.h"
#include "engine/ui/canvas.h"
#include "packages/adsdk/adsdk.h"
#include "packages/adsdk/cache_network.h"
#include "packages/adsdk/placement_network.h"

namespace adsdk {
namespace {

const char* Describe(const ActiveAd& ad) {
    switch (ad.format()) {
        case AdFormat::RewardedVideo: return "Rewarded video";
        case AdFormat::Interstitial: return "Advertisement";
        default: return "Video";
    }
}

void Draw(engine::OverlayPainter& painter) {
    ActiveAd* ad = CurrentAd();
    if (!ad || ad->Ended()) return;
    const int w = painter.width(), h = painter.height();
    painter.FillRect({0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.05f, 0.05f, 0.07f, 0.96f});
    // A 720 pixel high screen gives 40 pixel text; below 288 the floor of 16 holds.
    const float textSize = std::max(16.0f, h / 18.0f);
    painter.DrawText({0, h * 0.55f, static_cast<float>(w), textSize * 1.6f}, Describe(*ad),
                     static_cast<int>(textSize), engine::Color::White(), engine::TextHAlign::Center, engine::TextVAlign::Middle);
    // Rounding up shows 0.2 s as "1 s left", so the countdown never reads 0 while closing would
    // still skip.
    std::string line = ad->Remaining() > 0
                           ? std::to_string(static_cast<int>(std::ceil(ad->Remaining()))) + " s left"
                           : std::string(ad->format() == AdFormat::RewardedVideo ? "Reward earned - close the ad"
                                                                                 : "Close the ad to go on");
    painter.DrawText({0, h * 0.42f, static_cast<float>(w), textSize * 1.4f}, line, static_cast<int>(textSize * 0.8f),
                     {0.8f, 0.8f, 0.85f, 1}, engine::TextHAlign::Center, engine::TextVAlign::Middle);
    engine::Rect close = CloseControlRect(w, h);
    painter.FillRect(close, {0.25f, 0.25f, 0.3f, 1});
    painter.DrawText(close, "X", static_cast<int>(close.height * 0.6f), engine::Color::White(), engine::TextHAlign::Center, engine::TextVAlign::Middle);
}

}  // namespace

engine::Rect CloseControlRect(int screenWidth, int screenHeight) {
    // At 1920x1080 the side is 97.2 and the margin 38.88, which puts the corner at (1783.92,
    // 943.92).
    const float side = std::max(32.0f, std::min(screenWidth, screenHeight) * 0.09f);
    const float margin = side * 0.4f;
    return {screenWidth - margin - side, screenHeight - margin - side, side, side};
}

bool CloseCurrentAd() {
    ActiveAd* ad = CurrentAd();
    if (!ad || ad->Ended()) return false;
    if (ad->Remaining() <= 0) ad->Finish();
    else ad->Skip();
    return true;
}

void InstallOverlay() {
    // The unary plus makes both lambdas plain function pointers, which lets them share one list.
    // Settings are read, changed and written back so that only the viewer differs.
    for (auto configure : {+[] {
                               NetworkSettings s = PlacementNetwork::Settings();
                               s.viewer = Viewer::Waits;
                               PlacementNetwork::Configure(s);
                           },
                           +[] {
                               NetworkSettings s = CacheNetwork::Settings();
                               s.viewer = Viewer::Waits;
                               CacheNetwork::Configure(s);
                           }})
        configure();
    engine::ScreenOverlay::SetDrawCallback(&Draw);
}

bool OverlayInputStep() {
    ActiveAd* ad = CurrentAd();
    if (!ad || ad->Ended()) return false;
    engine::Vector2 screen = engine::Canvas::ScreenSize();
    engine::Rect close = CloseControlRect(static_cast<int>(screen.x), static_cast<int>(screen.y));
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        engine::Touch t = engine::Input::GetTouch(i);
        // A finger already down that slides onto the box does not close the ad.
        if (t.phase != engine::TouchPhase::Began) continue;
        if (t.position.x >= close.x && t.position.x <= close.x + close.width && t.position.y >= close.y &&
            t.position.y <= close.y + close.height) {
            CloseCurrentAd();
            break;
        }
    }
    // Also true when this step closed the ad, so the closing touch does not reach the game.
    return true;
}

}  // namespace adsdk
