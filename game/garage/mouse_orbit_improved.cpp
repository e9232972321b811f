/*
 * Orbits a camera around a target, turning by itself until a touch takes over. Start seeds the
 * angles from the placed camera; LateUpdate then changes angles and distance from touches, clamps
 * them and rebuilds the pose. One finger turns, two change the distance, and either pauses the
 * automatic turn.
 */
#include "game/garage/mouse_orbit_improved.h"

#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

ENGINE_COMPONENT(MouseOrbitImproved);

void MouseOrbitImproved::Awake() { myTransform = engine::Ref<engine::Transform>(&transform()); }

void MouseOrbitImproved::Start() {
    // x holds the turn about the vertical axis and y the tilt, hence the swap.
    const engine::Vector3 euler = transform().eulerAngles();
    x = euler.y;
    y = euler.x;
    if (auto* camera = GetComponent<engine::Camera>()) cam = engine::Ref<engine::Camera>(camera);
}

// Each call restarts the pause: LateUpdate advances startTime as a running clock until it passes
// endTime, delay seconds later.
void MouseOrbitImproved::ManualMode() {
    isManualRotate = true;
    startTime = static_cast<float>(engine::Time::TimeSinceLevelLoad());
    endTime = startTime + delay;
}

void MouseOrbitImproved::LateUpdate() {
    if (!target || !cam || !myTransform) return;
    const float dt = engine::Time::DeltaTime();
    if (isManualRotate) {
        startTime += dt;
        if (endTime < startTime) isManualRotate = false;
    } else {
        x += xSpeed * cameraSpeed * dt;
    }
    const int touches = engine::Input::touchCount();
    if (touches == 1) {
        touch = engine::Input::GetTouch(0);
        if (touch.phase == engine::TouchPhase::Moved) {
            x += touch.deltaPosition.x * xSpeed * 0.02f;
            y -= touch.deltaPosition.y * ySpeed * 0.02f;
            ManualMode();
        }
    }
    if (touches >= 2) {
        const engine::Touch a = engine::Input::GetTouch(0);
        const engine::Touch b = engine::Input::GetTouch(1);
        curDist = (a.position - b.position).Magnitude();
        // Without this first frame, the spread would be compared with lastDist left over from an
        // earlier pinch.
        if (!pinching_) {
            // The fingers just landed: only their spread is taken.
            pinching_ = true;
        } else if (a.phase == engine::TouchPhase::Moved || b.phase == engine::TouchPhase::Moved) {
            const float step = (a.deltaPosition - b.deltaPosition).Magnitude() * pinchSpeed / 10;
            distance += curDist > lastDist ? step : -step;
            ManualMode();
        }
        lastDist = curDist;
    } else {
        pinching_ = false;
    }
    distance = engine::Mathf::Clamp(distance, minDistance, maxDistance);
    // Wrapping comes before the clamp, so a tilt of 370 is limited as 10.
    if (y < -360) y += 360;
    if (y > 360) y -= 360;
    y = engine::Mathf::Clamp(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    const engine::Quaternion rotation = engine::Quaternion::Euler(y, x, 0);
    // At zero angles the camera sits distance behind the target on z, facing it.
    const engine::Vector3 position = rotation * engine::Vector3{0, 0, -distance} + target->position();
    myTransform->SetRotation(rotation);
    myTransform->SetPosition(position);
}
