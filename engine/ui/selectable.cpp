/*
 * Works out a control's tint from its current state and writes it to the target graphic. The
 * methods that change state apply it at once, and LateUpdate repeats it for changes that arrive
 * without a call.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/navigation.h"

#include "engine/ui/canvas_group.h"

namespace engine {

// Leaves out pressed_ and groups_, so a copy starts unpressed and finds the canvas groups above
// its own object.
Selectable::Selectable(const Selectable& other)
    : Component(other),
      interactable(other.interactable),
      targetGraphic(other.targetGraphic),
      colors(other.colors) {}

Selectable::~Selectable() = default;

void Selectable::SetInteractable(bool value) {
    interactable = value;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && groups_.Effective(gameObject()).interactable;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Not guarded by IsInteractable(), so a control disabled during a press is still released.
    pressed_ = false;
    ApplyTint();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

// The order sets the priority: disabled hides pressed, and pressed hides the focus tint, so a
// focused control still shows a touch.
Color Selectable::CurrentTint() const {
    if (!IsInteractable()) return colors.disabledColor;
    if (pressed_) return colors.pressedColor;
    // Read without the reachability check: a tint is asked for every frame.
    if (NavigationFocus() == this) return Navigation::FOCUS_TINT;
    return colors.normalColor;
}

void Selectable::ApplyTint() {
    if (Graphic* graphic = targetGraphic.Get()) graphic->tintColor = CurrentTint();
}

}  // namespace engine
