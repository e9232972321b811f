/*
 * Registers the marker component with the engine and adds no behaviour.
 */
#include "game/tuning/car_improvements_container.h"

#include "engine/core/component_registry.h"

ENGINE_COMPONENT(CarImprovementsContainer);
