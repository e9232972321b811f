#pragma once
// BackButton: lets the back key tap a button. It sits on an object with a Button; the enabled
// back buttons form a stack, newest last, and one back key release clicks only the button on top
// (the panel opened last closes first). The stack lives for the whole run, across scenes: a back
// button leaves it when it is disabled, which its scene's teardown does too.

#include <vector>

#include "engine/core/ref.h"
#include "game/shell/mobile_behaviour.h"

class BackButton : public MobileBehaviour {
public:
    // Seconds of game time a button stays unusable after ClickProtection().
    static constexpr float CLICK_PROTECTION_SECONDS = 1.0f;

    // While false no back button reacts to the back key.
    static bool IsActive;
    // The enabled back buttons, the most recently enabled last.
    static std::vector<engine::Ref<BackButton>> backButtons;

    template <class F> void Fields(F&&) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnBackPressed() override;

    // Bound to the button's click: the button ignores taps for the next second of game time
    // (while the game is paused the second does not pass).
    void ClickProtection();
    // Makes the button usable again; run by the delayed call ClickProtection schedules.
    void EndClickProtection();
};
