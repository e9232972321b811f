/*
 * Poses a standing car from its wheel colliders' suspension travel and camber. Awake records the
 * authored values, and LateUpdate works from those records each frame, so offsets don't pile up.
 * Awake must run before tuning changes the suspension, or the changed travel becomes the zero
 * point.
 */
#include "game/garage/garage_wheel_pose.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

ENGINE_COMPONENT(GarageWheelPose);

GarageWheelPose::~GarageWheelPose() = default;

void GarageWheelPose::Awake() {
    wheels_.clear();
    baseHeight_ = transform().localPosition().y;
    for (vehicle::WheelCollider* collider : gameObject().GetComponentsInChildren<vehicle::WheelCollider>(true)) {
        Wheel wheel;
        wheel.collider = engine::Ref<vehicle::WheelCollider>(collider);
        wheel.authoredDistance = collider->suspensionDistance;
        if (collider->wheelModel) {
            wheel.modelPosition = collider->wheelModel->transform().localPosition();
            wheel.modelRotation = collider->wheelModel->transform().localRotation();
        }
        wheels_.push_back(wheel);
    }
}

void GarageWheelPose::LateUpdate() {
    if (wheels_.empty()) return;
    float lift = 0;
    for (const Wheel& wheel : wheels_) {
        vehicle::WheelCollider* collider = wheel.collider.Get();
        if (!collider) continue;
        // With 0.20 authored and 0.25 now, drop is 0.05: the model moves down 0.05 and, if all
        // wheels agree, the car rises 0.05. Non-finite travel counts as no change.
        const float drop = std::isfinite(collider->suspensionDistance) ? collider->suspensionDistance - wheel.authoredDistance : 0;
        lift += drop;
        if (!collider->wheelModel) continue;
        engine::Transform& model = collider->wheelModel->transform();
        model.SetLocalPosition(wheel.modelPosition - engine::Vector3{0, drop, 0});
        // Wheels on the right (x > 0) lean the other way from those on the left.
        const float side = collider->transform().localPosition().x >= 0 ? 1.0f : -1.0f;
        const float camber = std::isfinite(collider->camber) ? collider->camber : 0;
        // Multiplying on the left leans the wheel about its parent's z axis, whatever its authored
        // rotation.
        model.SetLocalRotation(engine::Quaternion::Euler(0, 0, side * camber) * wheel.modelRotation);
    }
    // A wheel whose collider is gone still counts in the divisor, as zero lift.
    lift /= static_cast<float>(wheels_.size());
    engine::Vector3 p = transform().localPosition();
    p.y = baseHeight_ + lift;
    transform().SetLocalPosition(p);
}
