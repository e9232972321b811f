/*
 * Removes the whole object, not just this component, in a level that RaceLinks::Night does not
 * report as night.
 */
#include "game/effects/light_projector.h"

#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "game/effects/race_links.h"

LightProjector::~LightProjector() = default;

void LightProjector::Start() {
    if (!RaceLinks::Night().value_or(false)) engine::Destroy(gameObject());
}

ENGINE_COMPONENT(LightProjector);
