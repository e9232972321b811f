#pragma once
// VerticalLayoutGroup: stacks the active children of a panel from its top down, each at its own
// height, with spacing between them, so a list with hidden entries closes up instead of leaving
// gaps. Children keep their width and horizontal placement; only their vertical anchors and
// position are set. Runs after every frame's updates.

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class VerticalLayoutGroup : public Component {
public:
    VerticalLayoutGroup() = default;
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
    ~VerticalLayoutGroup() override;

    float paddingTop = 0;  // reference units above the first child
    float spacing = 0;     // between two children

    template <class F> void Fields(F&& f) {
        f("paddingTop", paddingTop);
        f("spacing", spacing);
    }

    // Places the children now.
    void Arrange();
    void LateUpdate() override { Arrange(); }
};

}  // namespace engine
