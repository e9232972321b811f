#pragma once
// Siren: the siren control on a race level's screen, bound to its toggle. On its first frame
// (at the end of it, once the racers are spawned) it takes the first active PoliceBlinker in the
// car the spawner's follow camera follows, the player's car, and shows itself only when there is
// one; without a spawner, a camera or a followed car it hides too. The toggle then switches the
// blinker's lights and siren together.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/effects/police_blinker.h"

class Siren : public engine::Component {
public:
    Siren() = default;
    Siren(const Siren& other) : engine::Component(other) {}
    ~Siren() override;

    void Start() override;

    // Bound to the siren toggle: lights and sound of the player's police car on or off; nothing
    // without a blinker.
    void OnSirenEnabled(bool enabled);

    PoliceBlinker* Blinker() const { return blinker.Get(); }

private:
    engine::Routine FindBlinker();

    engine::Ref<PoliceBlinker> blinker;
};
