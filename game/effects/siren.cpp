/*
 * Links a screen toggle to the police blinker of the followed car. Start launches a routine that
 * looks for the blinker once and stores it; OnSirenEnabled then only sets flags on it, which
 * PoliceBlinker::Update acts on.
 */
#include "game/effects/siren.h"

#include "engine/core/component_registry.h"
#include "game/effects/race_links.h"

Siren::~Siren() = default;

void Siren::Start() { StartRoutine(FindBlinker()); }

engine::Routine Siren::FindBlinker() {
    co_await engine::Wait::EndOfFrame();
    engine::SceneObject* car = RaceLinks::FollowedCar();
    // The first blinker that is switched on, on an active object of the car.
    PoliceBlinker* found = nullptr;
    if (car)
        for (PoliceBlinker* candidate : car->GetComponentsInChildren<PoliceBlinker>())
            if (candidate->enabled()) {
                found = candidate;
                break;
            }
    // Stored before the object is shown or hidden, so a visible control has its blinker. An empty
    // reference turns OnSirenEnabled into a no-op.
    blinker = found ? engine::Ref<PoliceBlinker>(found) : engine::Ref<PoliceBlinker>();
    gameObject().SetActive(found != nullptr);
}

void Siren::OnSirenEnabled(bool enabled) {
    if (!blinker) return;
    blinker->SoundActive = enabled;
    blinker->IsActive = enabled;
}

ENGINE_COMPONENT(Siren);
ENGINE_BIND_METHOD(Siren, OnSirenEnabled);
