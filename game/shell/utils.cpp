/*
 * Forwards each action to an engine service or the ad manager and keeps no state of its own, so
 * the effects live in the scene manager, the global time scale and the platform layer. The bind
 * lines make the methods callable by name, which ties whatever calls them to these exact
 * spellings.
 */
#include "game/shell/utils.h"

#include "engine/content/scene_manager.h"
#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "engine/platform/analytics.h"
#include "engine/platform/application.h"
#include "game/ads/ads_manager.h"

ENGINE_COMPONENT(Utils);
ENGINE_BIND_METHOD(Utils, OnBtnLevel);
ENGINE_BIND_METHOD(Utils, LoadLevel);
ENGINE_BIND_METHOD(Utils, TimeScale);
ENGINE_BIND_METHOD(Utils, LoadScene);
ENGINE_BIND_METHOD(Utils, OpenUrl);
ENGINE_BIND_METHOD(Utils, Quit);
ENGINE_BIND_METHOD(Utils, RateGame);
ENGINE_BIND_METHOD(Utils, Restart);
ENGINE_BIND_METHOD(Utils, Analytics);
ENGINE_BIND_METHOD(Utils, ShowAds);

void Utils::OnBtnLevel(int num) { engine::SceneManager::LoadScene(num); }

void Utils::LoadLevel(const std::string& name) { engine::SceneManager::LoadScene(name); }

void Utils::TimeScale(float scale) { engine::Time::SetTimeScale(scale); }

// The time scale is global and outlives a scene change, so it is set back to 1 here. Without that,
// a game paused at 0 would enter the new scene still frozen.
void Utils::LoadScene(const std::string& name) {
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(name);
}

// The platform only opens web addresses; anything else is refused and logged there.
void Utils::OpenUrl(const std::string& url) { engine::Application::OpenURL(url); }

void Utils::Quit() { engine::Application::Quit(); }

void Utils::RateGame() { engine::Application::OpenURL(engine::Application::StorePageUrl()); }

// Looks up the active scene's name and loads it like any other scene, after lifting a pause that
// would otherwise carry over.
void Utils::Restart() {
    engine::Time::SetTimeScale(1.0f);
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
}

void Utils::Analytics(const std::string& name) { engine::Analytics::CustomEvent(name); }

void Utils::ShowAds(int num) {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowAds(num);
}

void Utils::ShowAds() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowAds();
}
