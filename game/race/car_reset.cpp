/*
 * Polls the reset binding every frame and calls the same method the button is bound to, so one
 * cooldown covers both. An attempt that is refused, for whatever reason, does not start the
 * cooldown.
 */
#include "game/race/car_reset.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/race/waypoint_progress_tracker.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/control_bindings.h"

ENGINE_COMPONENT(CarReset);
ENGINE_BIND_METHOD(CarReset, ResetPlayerCar);

CarReset::~CarReset() = default;

void CarReset::Update() {
    if (vehicle::ControlBindings::AnyDown(vehicle::ControlBindings::Current().reset)) ResetPlayerCar();
}

bool CarReset::ResetPlayerCar() {
    const double now = engine::Time::TimeSinceLevelLoad();
    if (now - lastReset_ < cooldown) return false;
    for (WaypointProgressTracker* tracker : gameObject().scene().FindObjectsOfType<WaypointProgressTracker>()) {
        if (!tracker->isPlayer) continue;
        const auto* car = tracker->GetComponent<vehicle::CarController>();
        if (!car || !car->canControl) return false;
        if (!tracker->PlaceOnRoute(metresBehind)) return false;
        // Stamped only once PlaceOnRoute has succeeded, so a failed placement can be retried at
        // once.
        lastReset_ = now;
        return true;
    }
    return false;
}
