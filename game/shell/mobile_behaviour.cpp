/*
 * Polls the back key on each Update and forwards a release to the virtual handler.
 */
#include "game/shell/mobile_behaviour.h"

#include "engine/core/component_registry.h"
#include "engine/input/input.h"

ENGINE_COMPONENT(MobileBehaviour);

void MobileBehaviour::Update() {
    if (engine::Input::BackReleased()) OnBackPressed();
}
