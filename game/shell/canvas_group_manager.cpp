/*
 * Awake looks up the CanvasGroup once, and Disable changes that group's settings while the object
 * itself stays active.
 */
#include "game/shell/canvas_group_manager.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"

namespace {
constexpr const char* LOG = "shell";
}  // namespace

ENGINE_COMPONENT(CanvasGroupManager);
ENGINE_BIND_METHOD(CanvasGroupManager, Disable);

void CanvasGroupManager::Awake() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
}

void CanvasGroupManager::Disable() {
    // Also the case when Disable is called before Awake has run.
    if (!canvasGroup) {
        engine::Log::ErrorFormat(LOG, "CanvasGroupManager {0}: no CanvasGroup on the object", name());
        return;
    }
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    canvasGroup->alpha = 0;
}
