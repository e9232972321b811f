/*
 * Stacks children by carrying a running offset y down the list and writing each child's vertical
 * anchors, pivot and position from it.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace engine {

ENGINE_COMPONENT(VerticalLayoutGroup);

VerticalLayoutGroup::~VerticalLayoutGroup() = default;

void VerticalLayoutGroup::Arrange() {
    float y = paddingTop;
    for (Transform* child : transform().children()) {
        SceneObject& object = child->gameObject();
        if (!object.activeSelf()) continue;
        auto* rect = object.GetComponent<RectTransform>();
        if (!rect) continue;
        rect->anchorMin.y = rect->anchorMax.y = 1;
        rect->pivot.y = 1;
        // Top anchors put lower places at negative y: with paddingTop 10, spacing 5 and a first
        // child 40 high, the second lands at -55.
        rect->anchoredPosition.y = -y;
        y += rect->sizeDelta.y + spacing;
    }
}

}  // namespace engine
