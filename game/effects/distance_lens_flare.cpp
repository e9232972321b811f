/*
 * Switches a lamp's flare on and off and sets its brightness from the camera's distance. Awake
 * finds the flare and, with a renderer attached, subscribes to its visibility; that listener
 * enables or disables the component, and OnEnable and OnDisable pass this on to the flare.
 * OnDestroy ends the subscription.
 */
#include "game/effects/distance_lens_flare.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/effects/render_visibility.h"

DistanceLensFlare::DistanceLensFlare(const DistanceLensFlare& other)
    : engine::Component(other),
      maxDistance(other.maxDistance),
      brightness(other.brightness),
      attachToRenderer(other.attachToRenderer) {}

DistanceLensFlare::~DistanceLensFlare() = default;

void DistanceLensFlare::Awake() {
    if (auto* found = GetComponent<engine::LensFlare>()) {
        flare = engine::Ref<engine::LensFlare>(found);
        found->brightness = 0.0f;
    }
    if (!attachToRenderer) return;
    engine::SceneObject& lamp = attachToRenderer->gameObject();
    RenderVisibility* visibility = lamp.GetComponent<RenderVisibility>();
    if (!visibility) visibility = lamp.AddComponent<RenderVisibility>();
    visibility_ = engine::Ref<RenderVisibility>(visibility);
    // The subscription stays while this component is disabled, because it is what enables it again
    // when the lamp comes back into view.
    listener_ = visibility->onVisibilityChanged.Add([this](bool isVisible) {
        if (Alive()) SetEnabled(isVisible);
    });
}

void DistanceLensFlare::OnEnable() {
    if (!flare) return;
    flare->SetEnabled(true);
    // A virtual call, so derived flares apply their own factors here too.
    flare->brightness = GetFlareBrightness();
}

void DistanceLensFlare::OnDisable() {
    if (flare) flare->SetEnabled(false);
}

void DistanceLensFlare::OnDestroy() {
    // The visibility may outlive this flare (it sits on the lamp); a listener left behind would
    // call a flare that is gone.
    if (visibility_) visibility_->onVisibilityChanged.Remove(listener_);
    listener_ = 0;
}

float DistanceLensFlare::GetFlareBrightness() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || maxDistance <= 0.0f) return 0.0f;
    const float d = (camera->transform().position() - transform().position()).Magnitude();
    // With brightness 1 and maxDistance 100, a camera 25 metres away gives 0.75.
    return brightness * (1.0f - std::clamp(d / maxDistance, 0.0f, 1.0f));
}

ENGINE_COMPONENT(DistanceLensFlare);
