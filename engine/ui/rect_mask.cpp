/*
 * Walks from an object up through its parents and intersects the screen rectangles of the enabled
 * masks on the way, so another mask can only shrink the clip.
 */
#include "engine/ui/rect_mask.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_COMPONENT(RectMask);

RectMask::~RectMask() = default;

std::optional<Rect> RectMask::ClipOf(const SceneObject& object) {
    std::optional<Rect> clip;
    for (const SceneObject* o = &object; o; o = o->parentObject()) {
        auto* mask = o->GetComponent<RectMask>();
        if (!mask || !mask->enabled()) continue;
        auto* rect = o->GetComponent<RectTransform>();
        if (!rect) continue;
        const Rect r = rect->GetWorldRect();
        if (!clip) {
            clip = r;
            continue;
        }
        const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
        const float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
        // Masks that do not overlap give x1 below x0: 0 to 100 against 150 to 200 gives x0 = 150
        // and x1 = 100, so the width is held at 0 instead of -50.
        clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clip;
}

}  // namespace engine
