#include "packages/vehicle/wheel_collider.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"

namespace vehicle {

WheelCollider::~WheelCollider() = default;

bool WheelCollider::Valid() const {
    return std::isfinite(radius) && radius > 0 && std::isfinite(mass) && mass > 0 && std::isfinite(suspensionDistance) &&
           suspensionDistance >= 0 && std::isfinite(suspensionStiffness) && suspensionStiffness > 0 && std::isfinite(camber);
}

void WheelCollider::PlaceModel() const {
    engine::SceneObject* model = wheelModel.Get();
    if (!model) return;
    // Camber tilts the top inwards for negative angles: towards -x on the right, +x on the left.
    const bool right = transform().localPosition().x > 0;
    const float tilt = right ? -camber : camber;
    const engine::Quaternion rotation = engine::Quaternion::AngleAxis(steerAngle, engine::Vector3::Up()) *
                                        engine::Quaternion::AngleAxis(tilt, engine::Vector3::Forward()) *
                                        engine::Quaternion::AngleAxis(spinDegrees, engine::Vector3::Right());
    engine::Transform& t = model->transform();
    if (&t == &transform()) return;  // a model on the wheel's own object cannot hang below it
    t.SetLocalPosition({0, -suspensionLength, 0});
    t.SetLocalRotation(rotation);
}

void WheelCollider::LateUpdate() {
    if (driven) return;
    engine::SceneObject* model = wheelModel.Get();
    if (!model || &model->transform() == &transform() || !std::isfinite(camber)) return;
    const bool right = transform().localPosition().x > 0;
    model->transform().SetLocalRotation(engine::Quaternion::AngleAxis(right ? -camber : camber, engine::Vector3::Forward()));
}

ENGINE_COMPONENT(vehicle::WheelCollider);

}  // namespace vehicle
