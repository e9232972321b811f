#include "game/ads/screen_fader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"

ENGINE_COMPONENT(ScreenFader);
ENGINE_BIND_METHOD(ScreenFader, Accept);
ENGINE_BIND_METHOD(ScreenFader, Renouncement);
ENGINE_BIND_METHOD(ScreenFader, ShowLogo);

namespace {
constexpr const char* LOG = "ads";
constexpr const char* PREF_ANSWERED = "PP";
constexpr const char* PREF_ACCEPTED = "GDPR";

uint8_t ToByte(float channel) {
    float scaled = std::round(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
    return static_cast<uint8_t>(scaled);
}
}  // namespace

Color32 Color32::From(const engine::Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

engine::Color Color32::ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

Color32 Color32::Lerp(Color32 from, Color32 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto channel = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

bool ScreenFader::StoredConsent(Market market) {
    switch (market) {
        case Market::AppStore:
            // That build never passes a stored answer on as consent.
            return false;
        case Market::GooglePlay:
        case Market::Amazon:
        default:
            // The answer the player gave: "GDPR" is written by Accept only, so a decline is
            // never turned into consent on a later launch.
            return engine::Prefs::GetInt(PREF_ACCEPTED, 0) != 0;
    }
}

Market ScreenFader::CurrentMarket() const {
    if (AdsManager* ads = Ads()) return ads->market;
    return AdsManager::MarketOverride().value_or(Market::GooglePlay);
}

AdsManager* ScreenFader::Ads() const { return adsm ? adsm.Get() : AdsManager::Instance(); }

void ScreenFader::Start() {
    image = GetComponent<engine::Image>();
    fade = colorWhite;
    if (image) image->color = fade.ToColor();

    if (engine::Prefs::GetInt(PREF_ANSWERED, 0) != 0) {
        // Answered on an earlier launch: straight on to the logo.
        Answered(StoredConsent(CurrentMarket()));
    } else {
        engine::Log::Info(LOG, "First launch: asking for privacy consent");
        if (panelPrivacy) panelPrivacy->SetActive(true);
        go = false;
    }
}

void ScreenFader::Accept() {
    // The answer and the consent are one change: a kill between them must not leave the
    // question answered with the acceptance lost (a later launch would read it as a decline).
    {
        engine::PrefsTransaction answer;
        engine::Prefs::SetInt(PREF_ANSWERED, 1);
        if (CurrentMarket() != Market::AppStore) engine::Prefs::SetInt(PREF_ACCEPTED, 1);
    }
    Answered(true);
}

void ScreenFader::Renouncement() {
    engine::Prefs::SetInt(PREF_ANSWERED, 1);
    Answered(false);
}

void ScreenFader::Answered(bool consent) {
    engine::Log::InfoFormat(LOG, "Consent {0}; showing the logo for {1} seconds",
                            consent ? "given" : "not given", showLogoDelay);
    if (AdsManager* ads = Ads()) ads->Init(consent);
    else engine::Log::Error(LOG, "No ad manager on the start screen; ads stay off");
    go = true;
    Invoke("ShowLogo", showLogoDelay);
    if (panelPrivacy) panelPrivacy->SetActive(false);
}

void ScreenFader::ShowLogo() { up = false; }

void ScreenFader::Update() {
    if (!go) return;
    Color32 current = image ? Color32::From(image->color) : fade;
    // Grows with the time since the launch, so after 1 / fadeSpeed seconds every phase change
    // shows within one frame.
    float t = std::clamp(fadeSpeed * static_cast<float>(engine::Time::RealtimeSinceStartup()), 0.0f, 1.0f);
    if (up) {
        fade = Color32::Lerp(current, colorBlack, t);
        if (image) image->color = fade.ToColor();
        return;
    }
    fade = Color32::Lerp(current, colorWhite, t);
    engine::Color shown = fade.ToColor();
    if (image) image->color = shown;
    if (shown.a <= 0.01f && !load) {
        load = true;
        engine::Log::InfoFormat(LOG, "Logo hidden; loading scene {0}", NEXT_SCENE);
        // By name: the shell's scene loader sits above the ads folder.
        if (auto* loader = engine::ComponentRegistry::GetComponent(gameObject(), "SceneLoader"))
            engine::ComponentRegistry::CallMethod(*loader, "LoadScene", NEXT_SCENE);
        else engine::Log::Error(LOG, "No SceneLoader on the logo; the next scene cannot load");
    }
}
