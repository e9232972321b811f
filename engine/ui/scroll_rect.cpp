/*
 * Scrolls by changing the content's anchoredPosition and stores no scroll position: the normalized
 * value is worked out from the screen rectangles of viewport and content at each call. Drags go
 * through ScrollBy, which moves the content and then clamps it, while the public setters go
 * straight to SetNormalized. Both routes compare the normalized position before and after, and
 * invoke onValueChanged only when it differs.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"

namespace engine {
namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Min(const Rect& r, int axis) { return axis == 0 ? r.x : r.y; }
float Size(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

}  // namespace

ScrollRect::~ScrollRect() = default;
ENGINE_COMPONENT(ScrollRect);
ENGINE_BIND_METHOD(ScrollRect, SetHorizontalNormalizedPosition);
ENGINE_BIND_METHOD(ScrollRect, SetVerticalNormalizedPosition);

Rect ScrollRect::ViewRect() const {
    if (const RectTransform* view = viewport.Get()) return view->GetWorldRect();
    // FrameOf also works when this object has no RectTransform, by taking the nearest frame above
    // it.
    const RectTransform::Frame frame = RectTransform::FrameOf(gameObject());
    return RectTransform::ToScreen(frame, frame.rect);
}

float ScrollRect::Normalized(int axis) const {
    const RectTransform* c = content.Get();
    if (!c) return 0.0f;
    const Rect view = ViewRect();
    const Rect rect = c->GetWorldRect();
    const float travel = Size(rect, axis) - Size(view, axis);
    if (!(travel > 0)) return 0.0f;
    // A view of 400 starting at 0 and content of 1000 starting at -300 give travel 600 and
    // position 300 / 600 = 0.5.
    return std::clamp((Min(view, axis) - Min(rect, axis)) / travel, 0.0f, 1.0f);
}

void ScrollRect::SetNormalized(int axis, float position) {
    RectTransform* c = content.Get();
    if (!c || std::isnan(position)) return;
    position = std::clamp(position, 0.0f, 1.0f);
    const Rect view = ViewRect();
    const Rect rect = c->GetWorldRect();
    const float travel = std::max(0.0f, Size(rect, axis) - Size(view, axis));
    // Where the content should start minus where it starts now: with the view at 0, travel 600 and
    // content at -300, position 1 asks for -600, a shift of -300.
    const float shift = Min(view, axis) - position * travel - Min(rect, axis);  // screen pixels
    Vector2 parentScale = c->GetParentFrame().scale;
    const float scale = At(parentScale, axis);
    if (shift == 0.0f || scale == 0.0f) return;
    // The shift is in pixels but anchoredPosition is in the parent's units, so at parent scale 2 a
    // shift of -300 changes it by -150.
    At(c->anchoredPosition, axis) += shift / scale;
}

// Measures the position without limits, then lets SetNormalized move the content to the limited
// one. Content dragged to start 50 pixels inside the viewport has a negative raw value, becomes 0
// and is shifted back by 50. Content that fits gets 0, which puts it back at the viewport's left
// or bottom edge.
void ScrollRect::Clamp(int axis) {
    const RectTransform* c = content.Get();
    if (!c) return;
    const Rect view = ViewRect();
    const Rect rect = c->GetWorldRect();
    const float travel = Size(rect, axis) - Size(view, axis);
    const float raw = travel > 0 ? (Min(view, axis) - Min(rect, axis)) / travel : 0.0f;
    SetNormalized(axis, std::clamp(raw, 0.0f, 1.0f));
}

float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }

// Works even when horizontal is false, since that flag limits only ScrollBy. Content that fits
// reads 0 before and after, so no event runs.
void ScrollRect::SetHorizontalNormalizedPosition(float position) {
    const Vector2 before = normalizedPosition();
    SetNormalized(0, position);
    if (normalizedPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    const Vector2 before = normalizedPosition();
    SetNormalized(1, position);
    if (normalizedPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::ScrollBy(Vector2 screenDelta) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 before = normalizedPosition();
    Vector2 parentScale = c->GetParentFrame().scale;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        const float scale = At(parentScale, axis);
        if (scale == 0.0f) continue;
        At(c->anchoredPosition, axis) += At(screenDelta, axis) / scale;
        Clamp(axis);
    }
    if (normalizedPosition() != before) onValueChanged.Invoke(normalizedPosition());
}

// Dragging needs no state at its start or end, because each OnDrag brings its own delta.
void ScrollRect::OnBeginDrag(PointerEventData&) {}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!isActiveAndEnabled()) return;
    ScrollBy(data.delta);
}

void ScrollRect::OnEndDrag(PointerEventData&) {}

}  // namespace engine
