/*
 * Registers the wheel marker with the engine and adds no behaviour.
 */
#include "game/tuning/car_wheel.h"

#include "engine/core/component_registry.h"

ENGINE_COMPONENT(CarWheel);
