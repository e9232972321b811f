#pragma once
// RateUs: the rate dialog of the race-end screen. It stays enabled for a race only when the
// player has never pressed yes ("RateUsUse") and the play-time timer had not yet run out when
// the race began; the race end then calls ShowDialog(), which shows the dialog once the timer is
// ready. Yes opens the game's store page; either answer is remembered.

#include "engine/core/component.h"
#include "engine/core/ref.h"

class RateUs : public engine::Component {
public:
    // Preference entry, 1 once the player pressed yes, 0 after close (read as true only at 1).
    static constexpr const char* PREF_KEY = "RateUsUse";

    engine::Ref<engine::SceneObject> dialogRateUs;

    template <class F> void Fields(F&& f) { f("dialogRateUs", dialogRateUs); }

    void Start() override;

    void ShowDialog();
    // Bound to the dialog's buttons.
    void OnBtnRateYes();
    void OnBtnRateClose();

    static bool RateUsUse();
};
