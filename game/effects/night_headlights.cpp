/*
 * Switches on a car's head lights and flares at night; the flares come on even when no CarLights
 * is found for the car.
 */
#include "game/effects/night_headlights.h"

#include "engine/core/component_registry.h"
#include "game/effects/race_links.h"
#include "packages/vehicle/car_lights.h"

NightHeadlights::~NightHeadlights() = default;

void NightHeadlights::Start() {
    if (!RaceLinks::Night().value_or(false)) return;
    if (auto* lights = GetComponentInParent<vehicle::CarLights>()) lights->headLightsOn = true;
    for (const auto& flare : flares)
        if (flare) flare->SetActive(true);
}

ENGINE_COMPONENT(NightHeadlights);
