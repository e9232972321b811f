#pragma once
// CanvasGroup: alpha and pointer settings for an object and everything below it.
//
// Effective values combine down the hierarchy: alpha multiplies, interactable and blocksRaycasts
// are true only when every group above says so. A group with ignoreParentGroups stops the
// combination at itself. Disabled group components do not count.

#include <cstdint>
#include <vector>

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

    // The same for one object asked again and again (a control, every frame): the groups on the
    // object and its parents are found once and kept while nothing in the scenes changes that
    // could change which groups those are (components added, enabled, disabled or destroyed,
    // objects moved in the hierarchy); each call combines their present values.
    class Chain {
    public:
        State Effective(const SceneObject& object);

    private:
        struct Link {
            const CanvasGroup* group;
            bool lastOnObject;  // the combination may stop after this one
        };
        std::vector<Link> links_;
        const SceneObject* object_ = nullptr;
        uint64_t foundAt_ = 0;  // detail::sceneChanges when the links were found
    };
};

}  // namespace engine
