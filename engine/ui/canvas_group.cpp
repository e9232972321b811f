#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"

namespace engine {

CanvasGroup::~CanvasGroup() = default;
ENGINE_COMPONENT(CanvasGroup);

namespace {

// Adds one group's values to the combination; true when the combination stops at its object.
bool Combine(CanvasGroup::State& state, const CanvasGroup& group) {
    if (!group.enabled()) return false;
    const float a = std::isfinite(group.alpha) ? std::clamp(group.alpha, 0.0f, 1.0f) : 1.0f;
    state.alpha *= a;
    state.interactable = state.interactable && group.interactable;
    state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
    return group.ignoreParentGroups;
}

}  // namespace

CanvasGroup::State CanvasGroup::Effective(const SceneObject& object) {
    State state;
    for (const SceneObject* o = &object; o; o = o->parentObject()) {
        bool stop = false;
        if (!o->GetComponent<CanvasGroup>()) continue;  // most objects have none: no list made
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) stop = Combine(state, *group) || stop;
        if (stop) break;
    }
    return state;
}

CanvasGroup::State CanvasGroup::Chain::Effective(const SceneObject& object) {
    if (object_ != &object || foundAt_ != detail::sceneChanges) {
        links_.clear();
        for (const SceneObject* o = &object; o; o = o->parentObject()) {
            if (!o->GetComponent<CanvasGroup>()) continue;
            for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) links_.push_back({group, false});
            links_.back().lastOnObject = true;
        }
        object_ = &object;
        foundAt_ = detail::sceneChanges;
    }
    // Destroying a group or an object counts as a change, so every group linked is still there.
    State state;
    bool stop = false;
    for (const Link& link : links_) {
        stop = Combine(state, *link.group) || stop;
        if (link.lastOnObject && stop) break;
    }
    return state;
}

}  // namespace engine
