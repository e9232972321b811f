/*
 * Decides whether a race may end with the rating prompt, and records the player's answer. Start()
 * enables or disables the component from the stored answer and the time left, and ShowDialog()
 * asks the timer again at the moment of showing.
 */
#include "game/ads/rate_us.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/platform/analytics.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "game/ads/ads_manager.h"
#include "game/ads/rate_us_timer.h"
#include "packages/arrayprefs/array_prefs.h"

ENGINE_COMPONENT(RateUs);
ENGINE_BIND_METHOD(RateUs, ShowDialog);
ENGINE_BIND_METHOD(RateUs, OnBtnRateYes);
ENGINE_BIND_METHOD(RateUs, OnBtnRateClose);

bool RateUs::RateUsUse() { return engine::Prefs::GetInt(PREF_KEY, 0) == 1; }

void RateUs::Start() {
    SetEnabled(!RateUsUse());
    // The ten minutes ran out before this race began: this race does not prompt.
    if (RateUsTimer* timer = RateUsTimer::Instance(); timer && timer->delay <= 0.0f) SetEnabled(false);
}

void RateUs::ShowDialog() {
    RateUsTimer* timer = RateUsTimer::Instance();
    // Start() leaves the component enabled while time remains, for example 30 seconds; after a
    // race of 60 seconds the timer is ready and the dialog may open.
    if (!timer || !timer->ready) return;
    engine::Analytics::CustomEvent("Dialog RateUs Show");
    if (dialogRateUs) dialogRateUs->SetActive(true);
}

void RateUs::OnBtnRateYes() {
    engine::Application::OpenURL(engine::Application::StorePageUrl());
    arrayprefs::ArrayPrefs::SetBool(PREF_KEY, true);
    engine::Analytics::CustomEvent("Dialog RateUs Button Yes Pressed");
    if (dialogRateUs) dialogRateUs->SetActive(false);
    // No interstitial right after the visit to the store.
    if (AdsManager* ads = AdsManager::Instance()) ads->ResetTimeToShowAds();
}

void RateUs::OnBtnRateClose() {
    // Storing false keeps RateUsUse() false, so a later run of the game can ask again.
    arrayprefs::ArrayPrefs::SetBool(PREF_KEY, false);
    engine::Analytics::CustomEvent("Dialog RateUs Button Close Pressed");
    if (dialogRateUs) dialogRateUs->SetActive(false);
}
