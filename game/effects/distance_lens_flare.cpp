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
    listener_ = visibility->onVisibilityChanged.Add([this](bool isVisible) {
        if (Alive()) SetEnabled(isVisible);
    });
}

void DistanceLensFlare::OnEnable() {
    if (!flare) return;
    flare->SetEnabled(true);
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
    const float d = (camera->transform().position() - LampPosition()).Magnitude();
    return brightness * (1.0f - std::clamp(d / maxDistance, 0.0f, 1.0f));
}

engine::Vector3 DistanceLensFlare::LampPosition() const {
    const engine::Transform& lamp = transform();
    const engine::Transform* parent = lamp.parent();
    return parent ? parent->TransformPoint(lamp.localPosition()) : lamp.localPosition();
}

engine::Vector3 DistanceLensFlare::LampForward() const {
    const engine::Transform& lamp = transform();
    const engine::Transform* parent = lamp.parent();
    const engine::Quaternion rotation = parent ? parent->rotation() * lamp.localRotation() : lamp.localRotation();
    return rotation * engine::Vector3::Forward();
}

ENGINE_COMPONENT(DistanceLensFlare);
