#pragma once
// ScreenFader: runs the start screen. On the first launch it shows the privacy panel and waits
// for the player's answer; on later launches it goes straight on. Then it initialises the ad
// manager with the consent flag, fades the logo in, keeps it showLogoDelay seconds, fades it out
// and has the SceneLoader on its object load scene 1, once.
//
// Preference entries (integers): "PP" = 1 once the privacy question has been answered;
// "GDPR" = 1 when the player accepted, written in the GooglePlay and Amazon builds (both in one
// transaction). A later launch passes "GDPR" on as the consent in those builds, and false in the
// AppStore build.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/ui/image.h"
#include "game/ads/ads_manager.h"

// An 8-bit RGBA colour, as the fade steps it.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    static Color32 From(const engine::Color& c);
    engine::Color ToColor() const;
    // Per channel a + (b - a) * t, t clamped to 0..1, the fraction dropped.
    static Color32 Lerp(Color32 from, Color32 to, float t);
};

class ScreenFader : public engine::Component {
public:
    // The build index the start screen hands over to.
    static constexpr int NEXT_SCENE = 1;

    float fadeSpeed = 1.5f;      // per second since the launch (see Update)
    float showLogoDelay = 5.0f;  // seconds the logo stays before it is hidden
    engine::Ref<engine::SceneObject> panelPrivacy;
    engine::Ref<AdsManager> adsm;

    template <class F> void Fields(F&& f) {
        f("fadeSpeed", fadeSpeed);
        f("showLogoDelay", showLogoDelay);
        f("panelPrivacy", panelPrivacy);
        f("adsm", adsm);
    }

    void Start() override;
    void Update() override;

    // Bound to the privacy panel's accept and decline buttons.
    void Accept();
    void Renouncement();
    // Starts hiding the logo; run by a delayed call showLogoDelay seconds after the answer.
    void ShowLogo();

    // The consent flag a later launch passes for a stored answer in a store build (read by
    // tests and tools).
    static bool StoredConsent(Market market);

    bool IsShowingSequence() const { return go; }
    bool NextSceneRequested() const { return load; }

private:
    // The scene's ad manager, or the surviving one when the scene's copy has made way for it.
    AdsManager* Ads() const;
    // The store build of the ad manager (or of the command line, without one).
    Market CurrentMarket() const;
    void Answered(bool consent);

    engine::Ref<engine::Image> image;
    Color32 colorWhite{255, 255, 255, 0};    // transparent: the hidden state
    Color32 colorBlack{255, 255, 255, 255};  // opaque: the shown state
    Color32 fade{255, 255, 255, 0};          // the logo's colour as last set
    bool up = true;
    bool go = false;
    bool load = false;
};
