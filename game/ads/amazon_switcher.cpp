#include "game/ads/amazon_switcher.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/ads/ads_manager.h"

ENGINE_COMPONENT(AmazonSwitcher);

AmazonSwitcher::~AmazonSwitcher() = default;

void AmazonSwitcher::Start() {
    const AdsManager* ads = AdsManager::Instance();
    const bool amazonBuild = ads && ads->market == Market::Amazon;
    if (amazonBuild != isAmazon) gameObject().SetActive(false);
}
