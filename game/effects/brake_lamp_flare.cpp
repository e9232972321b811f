/*
 * Dims a brake lamp's flare while the car is not braking: Awake finds the car on the topmost
 * object, and LateUpdate rewrites the brightness every frame.
 */
#include "game/effects/brake_lamp_flare.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"

BrakeLampFlare::~BrakeLampFlare() = default;

void BrakeLampFlare::Awake() {
    if (auto* found = transform().root().GetComponent<vehicle::CarController>())
        car = engine::Ref<vehicle::CarController>(found);
    DirectionalLensFlare::Awake();
}

void BrakeLampFlare::LateUpdate() {
    if (engine::LensFlare* flare = Flare()) flare->brightness = GetFlareBrightness();
}

float BrakeLampFlare::GetFlareBrightness() {
    // Without a car the idle share applies: 0.8 from the base class with idleShare 0.3 gives 0.24.
    const float share = car && car->braking ? 1.0f : std::clamp(idleShare, 0.0f, 1.0f);
    return DirectionalLensFlare::GetFlareBrightness() * share;
}

ENGINE_COMPONENT(BrakeLampFlare);
