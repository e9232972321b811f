/*
 * Registers NightLevel with the engine and defines its destructor out of line.
 */
#include "game/effects/night_level.h"

#include "engine/core/component_registry.h"

NightLevel::~NightLevel() = default;

ENGINE_COMPONENT(NightLevel);
