/*
 * Moves one process-wide focus reference between controls by key presses. Step reads it through
 * Focused(), which drops a control that can no longer be reached, then picks the next control from
 * the reachable ones by the screen position of their centres. Focus stores the choice and retints
 * both the old and the new control. The tint code reads the same reference through
 * NavigationFocus(), so the reference has to change before a tint is applied.
 */
#include "engine/ui/navigation.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/process_state.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_query.h"

namespace engine {
namespace {

// A function-local static is built at its first use, so static initialisers in other source files
// can call this in whatever order they run.
Ref<Selectable>& FocusRef() {
    static Ref<Selectable> focus;
    return focus;
}

const ProcessState::Registration clearOnRelaunch{[] { FocusRef() = {}; }};

// Null clears the focus. The old control is retinted after the switch because CurrentTint()
// compares it with the stored reference; done earlier, it would get FOCUS_TINT again.
void Focus(Selectable* control) {
    Selectable* old = FocusRef().Get();
    FocusRef() = control ? Ref<Selectable>(control) : Ref<Selectable>();
    if (old) old->ApplyTint();
    if (control) control->ApplyTint();
}

// Each control that passes the cheap tests costs a raycast, so Step builds this list only when an
// arrow key needs it.
std::vector<Selectable*> Candidates(const Runtime& runtime) {
    std::vector<Selectable*> out;
    for (Selectable* s : runtime.FindObjectsOfType<Selectable>())
        if (Navigation::Reachable(runtime, *s)) out.push_back(s);
    return out;
}

// The candidate nearest in a direction: along the direction counts once, across it twice, so
// the focus moves in a straight line before it jumps sideways.
Selectable* Nearest(const std::vector<Selectable*>& candidates, const Selectable& from, Vector2 direction) {
    const Vector2 origin = ui::CenterOf(from.gameObject());
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : candidates) {
        if (s == &from) continue;
        const Vector2 d = ui::CenterOf(s->gameObject()) - origin;
        const float along = Vector2::Dot(d, direction);
        // Drops controls behind, level with, or no more than half a pixel ahead of the origin.
        if (along <= 0.5f) continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Going right, a control at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 2 *
        // 30 = 120, so the farther one straight ahead wins.
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

// The control the focus starts on: the one lowest on the screen (where the main actions sit),
// leftmost among equals.
Selectable* First(const std::vector<Selectable*>& candidates) {
    Selectable* best = nullptr;
    Vector2 bestAt{};
    for (Selectable* s : candidates) {
        const Vector2 at = ui::CenterOf(s->gameObject());
        // Centres within one pixel in height count as one row, where the smaller x wins, so
        // rounding in the layout does not decide the order.
        if (!best || at.y < bestAt.y - 1 || (std::fabs(at.y - bestAt.y) <= 1 && at.x < bestAt.x)) {
            best = s;
            bestAt = at;
        }
    }
    return best;
}

void Press(Selectable& control) {
    if (auto* button = dynamic_cast<Button*>(&control)) {
        button->Press();
    } else if (auto* toggle = dynamic_cast<Toggle*>(&control)) {
        toggle->SetIsOn(!toggle->isOn);
    } else if (auto* field = dynamic_cast<InputField*>(&control)) {
        field->ActivateInputField();
    }
}

}  // namespace

bool Navigation::Reachable(const Runtime& runtime, const Selectable& control) {
    if (!control.gameObject().activeInHierarchy() || !control.isActiveAndEnabled() || !control.IsInteractable())
        return false;
    if (!control.GetComponent<RectTransform>()) return false;
    const Vector2 centre = ui::CenterOf(control.gameObject());
    const Vector2 screen = Canvas::ScreenSize();
    // The right and top edges are outside: on a screen 1080 wide, x = 1080 fails. Testing for
    // inside and negating also rejects a NaN centre, which would pass a test for outside.
    if (!(centre.x >= 0 && centre.y >= 0 && centre.x < screen.x && centre.y < screen.y)) return false;
    SceneObject* hit = ui::Raycast(runtime, centre).object;
    // A hit on something below the control, such as its label, counts as reaching it; a hit on an
    // unrelated element covering it does not.
    return hit && hit->transform().IsChildOf(control.transform());
}

Selectable* Navigation::Focused() {
    Selectable* s = FocusRef().Get();
    Runtime* runtime = Runtime::Current();
    // Without a current runtime the check is skipped and the stored control is returned as it is.
    if (s && runtime && !Reachable(*runtime, *s)) {
        FocusRef() = {};
        s->ApplyTint();
        return nullptr;
    }
    return s;
}

void Navigation::SetFocus(Selectable* control) { Focus(control); }

const Selectable* NavigationFocus() { return FocusRef().Get(); }

void Navigation::Step(Runtime& runtime) {
    struct Arrow {
        KeyCode key;
        Vector2 direction;
    };
    static const Arrow arrows[] = {{KeyCode::UpArrow, {0, 1}},
                                   {KeyCode::DownArrow, {0, -1}},
                                   {KeyCode::LeftArrow, {-1, 0}},
                                   {KeyCode::RightArrow, {1, 0}}};
    Selectable* focused = Focused();
    // An input field being typed in keeps the keys.
    if (InputField::Focused() && focused == InputField::Focused()) {
        // Returning after EndEdit keeps the same key press from reaching Press below, which would
        // activate the field again.
        if (Input::GetKeyDown(KeyCode::Return)) InputField::Focused()->EndEdit();
        return;
    }
    // Arrows pressed in the same frame are handled in table order, each starting from the focus
    // the previous one left.
    for (const Arrow& a : arrows) {
        if (!Input::GetKeyDown(a.key)) continue;
        // The cast gives null when nothing is focused. Left and Right change the slider, 0.5
        // becoming 0.55 or 0.45, while Up and Down go on to move the focus away from it.
        if (auto* slider = dynamic_cast<Slider*>(focused); slider && a.direction.y == 0) {
            slider->SetNormalizedValue(slider->normalizedValue() + a.direction.x * SLIDER_STEP);
            continue;
        }
        const std::vector<Selectable*> candidates = Candidates(runtime);
        Selectable* next = focused ? Nearest(candidates, *focused, a.direction) : First(candidates);
        // With no candidate in that direction the focus stays where it is.
        if (next) Focus(next);
        focused = Focused();
    }
    // Runs after the arrows, so an arrow and Enter in one frame press the newly focused control.
    if (focused && Input::GetKeyDown(KeyCode::Return)) Press(*focused);
}

}  // namespace engine
