/*
 * Polls the results panel in LateUpdate; with no panel set, the object is left alone.
 */
#include "game/race/hide_at_race_end.h"

#include "engine/core/component_registry.h"

ENGINE_COMPONENT(HideAtRaceEnd);

HideAtRaceEnd::~HideAtRaceEnd() = default;

void HideAtRaceEnd::LateUpdate() {
    if (gameOverGui && gameOverGui->activeInHierarchy()) gameObject().SetActive(false);
}
