#pragma once
// CanvasGroup: alpha and pointer settings for an object and everything below it.
//
// Effective values combine down the hierarchy: alpha multiplies, interactable and blocksRaycasts
// are true only when every group above says so. A group with ignoreParentGroups stops the
// combination at itself. Disabled group components do not count.

#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;
    ~CanvasGroup() override;

    float alpha = 1;          // 0..1
    bool interactable = true;  // controls below respond to pointers
    bool blocksRaycasts = true;  // graphics below catch pointers (false lets them through)
    bool ignoreParentGroups = false;

    template <class F> void Fields(F&& f) {
        f("alpha", alpha);
        f("interactable", interactable);
        f("blocksRaycasts", blocksRaycasts);
        f("ignoreParentGroups", ignoreParentGroups);
    }

    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The combined groups of an object and its parents.
    static State Effective(const SceneObject& object);
};

}  // namespace engine
