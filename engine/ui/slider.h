#pragma once
// Slider: a value between minValue and maxValue, set by touching or dragging along the slider.
//
// The value is always clamped to the range (and rounded with wholeNumbers); normalizedValue is
// its position 0..1 in the range. The touch position maps onto the handle's parent rect when a
// handle is set (the handle's travel area), else onto the slider's own rect. The fill rect and
// the handle follow the value through their anchors.

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Slider() = default;
    Slider(const Slider&) = default;
    ~Slider() override;

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;  // read through GetValue(): content may author it out of range
    UiEvent<float> onValueChanged;

    template <class F> void Fields(F&& f) {
        SelectableFields(f);
        f("fillRect", fillRect);
        f("handleRect", handleRect);
        f("direction", direction);
        f("minValue", minValue);
        f("maxValue", maxValue);
        f("wholeNumbers", wholeNumbers);
        f("value", value);
        f("onValueChanged", onValueChanged.persistent);
    }

    // The value clamped to the range (and rounded with wholeNumbers).
    float GetValue() const { return ClampValue(value); }
    // Clamps, rounds and stores; onValueChanged runs when the stored value changes and notify
    // is set.
    void SetValue(float newValue, bool notify = true);
    void SetValueWithoutNotify(float newValue) { SetValue(newValue, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float normalized, bool notify = true);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEnable() override;

    float ClampValue(float v) const;

private:
    void SetFromPointer(Vector2 screenPosition);
    void UpdateVisuals();
};

}  // namespace engine
