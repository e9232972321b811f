#include "game/effects/directional_lens_flare.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "game/garage/static_camera.h"

DirectionalLensFlare::~DirectionalLensFlare() = default;

float DirectionalLensFlare::GetFlareBrightness() {
    const float base = DistanceLensFlare::GetFlareBrightness();
    // Out of reach (or without a main camera) the flare is dark whichever way it points.
    if (base == 0.0f) return base;
    // The scene's camera; without one the distance brightness is already 0.
    const engine::Transform* camera = StaticCamera::Transform();
    if (!camera) return 0.0f;
    const float dot = engine::Vector3::Dot(transform().forward(), camera->forward());
    return base * std::clamp((dot - MAX_DOT) / (-1.0f - MAX_DOT), 0.0f, 1.0f);
}

ENGINE_COMPONENT(DirectionalLensFlare);
