/*
 * Registers the car's body as a component and holds its destructor.
 */
#include "packages/vehicle/car_rigidbody.h"

#include "engine/core/component_registry.h"

namespace vehicle {

CarRigidbody::~CarRigidbody() = default;

ENGINE_COMPONENT(vehicle::CarRigidbody);

}  // namespace vehicle
