#include "packages/vehicle/car_ai_control.h"

#include "engine/core/component_registry.h"

namespace vehicle {

ENGINE_COMPONENT(vehicle::CarAIControl);

}  // namespace vehicle
