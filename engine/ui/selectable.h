#pragma once
// Selectable: the base of the controls a touch operates (Button, Toggle, Slider, InputField).
//
// A control responds only while IsInteractable(): its own flag, every canvas group above it, and
// the component active and enabled. It tints its target graphic by state (normal, pressed,
// disabled) through the graphic's tintColor, so the graphic's own colour stays the game's.
// Without a target graphic set, the control takes a Graphic on its own object when it wakes.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::White();
    // Kept for content; touch screens have no hover, so it is never shown.
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    template <class F> void Fields(F&& f) {
        f("normalColor", normalColor);
        f("highlightedColor", highlightedColor);
        f("pressedColor", pressedColor);
        f("disabledColor", disabledColor);
    }
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    Selectable() = default;
    Selectable(const Selectable& other);
    ~Selectable() override;

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    // Sets the flag and the tint at once.
    void SetInteractable(bool value);
    bool IsInteractable() const;
    // A pointer is down on this control (and has not left by dragging something else).
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Keeps the tint true to the state (a canvas group above may have changed).
    void LateUpdate() override { ApplyTint(); }

    // The tint for the current state.
    Color CurrentTint() const;
    void ApplyTint();

protected:
    // The authored fields common to every control, for the subclasses' Fields lists.
    template <class F> void SelectableFields(F&& f) {
        f("interactable", interactable);
        f("targetGraphic", targetGraphic);
        f("colors", colors);
    }

private:
    bool pressed_ = false;
    // The canvas groups above the control, kept between the frames that ask for them.
    mutable CanvasGroup::Chain groups_;
};

}  // namespace engine
