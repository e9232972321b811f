/*
 * Runs the onClick listeners for a tap or a bound call, both passing the same interactable check
 * in Press.
 */
#include "engine/ui/button.h"

#include "engine/core/component_registry.h"

namespace engine {

Button::~Button() = default;
ENGINE_COMPONENT(Button);
ENGINE_BIND_METHOD(Button, Press);
ENGINE_BIND_METHOD(Button, SetInteractable);

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.InvokeFor(name());
}

}  // namespace engine
