#pragma once
// Button: calls its onClick listeners when tapped (a down and an up on it without dragging).

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Button() = default;
    Button(const Button&) = default;
    ~Button() override;

    UiEvent<> onClick;

    template <class F> void Fields(F&& f) {
        SelectableFields(f);
        f("onClick", onClick.persistent);
    }

    // A tap: runs onClick when the button is interactable.
    void OnPointerClick(PointerEventData& data) override;
    // Runs onClick as a tap would; nothing when the button is not interactable.
    void Press();
};

}  // namespace engine
