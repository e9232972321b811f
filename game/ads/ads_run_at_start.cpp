#include "game/ads/ads_run_at_start.h"

#include "engine/core/component_registry.h"
#include "game/ads/ads_manager.h"

ENGINE_COMPONENT(AdsRunAtStart);

AdsRunAtStart::~AdsRunAtStart() = default;

void AdsRunAtStart::Start() {
    AdsManager* ads = AdsManager::Instance();
    if (ads && ads->timeToShowAdsDelay == 0.0f && ads->adsEnabled) ads->ShowThreeAdsType();
}
