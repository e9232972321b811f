/*
 * Registers CarStateHolder as a component; the class needs no other code.
 */
#include "game/cars/car_state_holder.h"

#include "engine/core/component_registry.h"

ENGINE_COMPONENT(CarStateHolder);
