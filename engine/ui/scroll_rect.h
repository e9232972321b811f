#pragma once
// ScrollRect: a scroll view. Dragging moves its content inside the viewport along the enabled
// axes; the content never leaves the viewport's edges (a content smaller than the viewport stays
// at its start). Positions are normalized: 0 shows the content's left (or bottom) end, 1 its right
// (or top) end.

#include "engine/math/vector.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect&) = default;
    ~ScrollRect() override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll view's own rect
    bool horizontal = true;
    bool vertical = false;
    Event<Vector2> onValueChanged;  // the normalized position after a change

    template <class F> void Fields(F&& f) {
        f("content", content);
        f("viewport", viewport);
        f("horizontal", horizontal);
        f("vertical", vertical);
    }

    // 0..1; 0 when the content fits in the viewport (or there is none).
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float position);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

    // Moves the content by a screen-pixel offset along the enabled axes, kept inside the bounds.
    void ScrollBy(Vector2 screenDelta);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

private:
    Rect ViewRect() const;
    float Normalized(int axis) const;
    void SetNormalized(int axis, float position);
    // Keeps the content's edges outside the viewport's along one axis.
    void Clamp(int axis);
};

}  // namespace engine
