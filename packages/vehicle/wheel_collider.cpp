#include "packages/vehicle/wheel_collider.h"

#include "engine/core/component_registry.h"

namespace vehicle {

WheelCollider::~WheelCollider() = default;

ENGINE_COMPONENT(vehicle::WheelCollider);

}  // namespace vehicle
