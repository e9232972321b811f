#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"

namespace engine {

CanvasGroup::~CanvasGroup() = default;
ENGINE_COMPONENT(CanvasGroup);

CanvasGroup::State CanvasGroup::Effective(const SceneObject& object) {
    State state;
    for (const SceneObject* o = &object; o; o = o->parentObject()) {
        bool stop = false;
        if (!o->GetComponent<CanvasGroup>()) continue;  // most objects have none: no list made
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) continue;
            const float a = std::isfinite(group->alpha) ? std::clamp(group->alpha, 0.0f, 1.0f) : 1.0f;
            state.alpha *= a;
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) break;
    }
    return state;
}

}  // namespace engine
