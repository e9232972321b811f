/*
 * Keeps a number inside a range and moves a fill and a handle to match it. Presses and drags
 * become a position 0..1 along the travel area, then a value; SetValue clamps, stores, draws and
 * announces it. Reads use the same clamp, so a number written straight into the field still shows
 * inside the range. Changing the range or direction fields redraws nothing by itself: the anchors
 * move at the next SetValue or OnEnable.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"

namespace engine {

Slider::~Slider() = default;
ENGINE_COMPONENT(Slider);
ENGINE_BIND_METHOD(Slider, SetValue);
ENGINE_BIND_METHOD(Slider, SetNormalizedValue);

float Slider::ClampValue(float v) const {
    // std::clamp needs its ends in order, so a range authored as 10..0 is clamped as 0..10.
    const float lo = std::fmin(minValue, maxValue);
    const float hi = std::fmax(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float newValue, bool notify) {
    const float v = ClampValue(newValue);
    // Compares with the raw field: an authored 5 in 0..1 differs from 1, so setting 1 stores it
    // and notifies. An equal value only redraws, which picks up a changed range.
    if (v == value) {
        UpdateVisuals();
        return;
    }
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.InvokeFor(name(), v);
}

float Slider::normalizedValue() const {
    // An empty range would divide zero by zero.
    if (minValue == maxValue) return 0.0f;
    // A reversed range works too: min 10, max 0 and value 7.5 give -2.5 / -10 = 0.25.
    return std::clamp((GetValue() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized, bool notify) {
    if (std::isnan(normalized)) return;
    normalized = std::clamp(normalized, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * normalized, notify);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) return;
    data.useDragThreshold = false;  // the handle follows the finger from the first pixel
    SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (!IsInteractable()) return;
    SetFromPointer(data.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::SetFromPointer(Vector2 p) {
    const RectTransform::Frame own = RectTransform::FrameOf(gameObject());
    Rect area = RectTransform::ToScreen(own, own.rect);
    if (RectTransform* handle = handleRect.Get()) {
        if (SceneObject* parent = handle->gameObject().parentObject()) {
            const RectTransform::Frame frame = RectTransform::FrameOf(*parent);
            area = RectTransform::ToScreen(frame, frame.rect);
        }
    }
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float length = horizontal ? area.width : area.height;
    // The negated test also stops a NaN length, not just zero or less.
    if (!(length > 0)) return;
    float t = horizontal ? (p.x - area.x) / length : (p.y - area.y) / length;
    // 30 pixels into a width of 120 is 0.25, or 0.75 for RightToLeft. Points outside the area give
    // t beyond 0..1, which SetNormalizedValue clamps.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    auto at = [axis](Vector2& v) -> float& { return axis == 0 ? v.x : v.y; };
    if (RectTransform* fill = fillRect.Get()) {
        // The fill spans from the start of the travel to the value.
        at(fill->anchorMin) = reversed ? 1.0f - t : 0.0f;
        // With t = 0.25 the fill covers 0..0.25, or 0.75..1 when reversed; the other axis keeps
        // its anchors.
        at(fill->anchorMax) = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float pos = reversed ? 1.0f - t : t;
        at(handle->anchorMin) = pos;
        at(handle->anchorMax) = pos;
    }
}

}  // namespace engine
