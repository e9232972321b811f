#pragma once
// RectMask: clips everything below its object to its rectangle, both what is drawn and what a
// touch can reach, so a scroll view's content never shows or takes taps outside its viewport.
// Masks nest: the clip is the intersection of every mask above.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/rect.h"

namespace engine {

class RectMask : public Component {
public:
    RectMask() = default;
    RectMask(const RectMask&) = default;
    ~RectMask() override;
    template <class F> void Fields(F&&) {}

    // The screen rectangle that clips the object (its own mask included), or nullopt when no
    // enabled mask is above it. An empty intersection gives a rectangle of no size.
    static std::optional<Rect> ClipOf(const SceneObject& object);
};

}  // namespace engine
