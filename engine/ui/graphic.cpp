/*
 * Works out a graphic's screen rect and final colour afresh on each call, from its RectTransform
 * frame and canvas groups.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Graphic::~Graphic() = default;

Rect Graphic::GetWorldRect() const {
    const RectTransform::Frame frame = RectTransform::FrameOf(gameObject());
    return RectTransform::ToScreen(frame, frame.rect);
}

Color Graphic::DisplayColor() const {
    const float groupAlpha = CanvasGroup::Effective(gameObject()).alpha;
    // Colour alpha 0.8, tint alpha 0.5 and group alpha 0.5 give 0.2.
    return {color.r * tintColor.r, color.g * tintColor.g, color.b * tintColor.b,
            color.a * tintColor.a * groupAlpha};
}

}  // namespace engine
