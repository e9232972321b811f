/*
 * Copies the car's engine speed and road speed to the two gauges after the frame's updates.
 * Returning early while canControl is off is what freezes them, as needle and text keep their last
 * values.
 */
#include "game/race/dashboard.h"

#include <cmath>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

ENGINE_COMPONENT(Dashboard);

Dashboard::~Dashboard() = default;

void Dashboard::Awake() { car = GetComponentInParent<vehicle::CarController>(true); }

void Dashboard::Controller::Show(float value, float fullScale) const {
    // Casting NaN or infinity to long long is undefined, so such a reading counts as zero.
    if (!std::isfinite(value)) value = 0.0f;
    if (transform) {
        // With the default angles, 3000 of 6000 gives t = 0.5 and 50 degrees. Only the needle is
        // clamped, not the number.
        const float t = fullScale > 0.0f ? engine::Mathf::Clamp01(value / fullScale) : 0.0f;
        transform->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, minAngle + (maxAngle - minAngle) * t));
    }
    if (text) text->text = std::to_string(static_cast<long long>(std::trunc(static_cast<double>(value))));
}

void Dashboard::LateUpdate() {
    if (!car || !car->canControl) return;
    rpm.Show(car->engineRPM, car->maxEngineRPM);
    speed.Show(car->speed, car->maxSpeed);
}
