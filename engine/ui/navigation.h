#pragma once
// Navigation: the menus by keyboard and game controller. The arrow keys (the D-pad) move the focus
// to the nearest control in that direction, Enter (A) presses the focused control, and a focused
// slider takes Left and Right as steps of its value. The back key (Escape, B) stays with the back
// buttons, which go back one level.
//
// Only controls a tap would reach count: active, interactable, on the screen and not covered by
// another element at their centre, so a modal panel keeps the focus inside it. The focused
// control is tinted with FOCUS_TINT. Process-wide; a simulated relaunch clears the focus.

#include "engine/core/runtime.h"
#include "engine/math/color.h"
#include "engine/ui/selectable.h"

namespace engine {

class Navigation {
public:
    static constexpr Color FOCUS_TINT{1.0f, 0.8f, 0.35f, 1.0f};
    // Share of a slider's range one Left or Right moves it.
    static constexpr float SLIDER_STEP = 0.05f;

    // Reads this frame's arrow and Enter keys (after the touches were routed).
    static void Step(Runtime& runtime);
    // The focused control while it still exists and counts, else nullptr.
    static Selectable* Focused();
    static void SetFocus(Selectable* control);
    // Whether a tap at the control's centre would reach it.
    static bool Reachable(const Runtime& runtime, const Selectable& control);
};

// The focused control as last set, without checks (for the tint).
const Selectable* NavigationFocus();

}  // namespace engine
