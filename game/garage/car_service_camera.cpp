/*
 * Orbits a garage camera around a target point, easing toward wanted angles. Input and framing
 * changes write only the wanted values (targetX, targetY, zoom, settings, target); LateUpdate
 * turns them into the camera's pose. Each drag, zoom or refresh passes through ManualMode, which
 * holds off the automatic turn for autoRotateDelay seconds. CameraPositions must have woken before
 * SetSettings looks up a framing in it.
 */
#include "game/garage/car_service_camera.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_event.h"

namespace {
constexpr const char* LOG = "garage";
}  // namespace

ENGINE_COMPONENT(CarServiceCamera);
ENGINE_COMPONENT(CameraPositions);
ENGINE_BIND_METHOD(CarServiceCamera, RefreshCamera);
ENGINE_BIND_METHOD(CarServiceCamera, Zoom);
ENGINE_BIND_POINTER_METHOD(CarServiceCamera, OnDrag);

// Static, so replacing it changes the sight check of every CarServiceCamera.
CarServiceCamera::LineCast CarServiceCamera::lineCast = [](engine::Vector3 from, engine::Vector3 to,
                                                           engine::LayerMask layers) {
    return engine::Physics::Linecast(from, to, layers);
};

// fmod leaves a value between -360 and 360, and one further turn brings it into range: 270 becomes
// -90, 540 becomes 180, and -180 becomes 180. A value that is not finite gives 0.
float CarServiceCamera::WrapTurn(float angle) {
    if (!std::isfinite(angle)) return 0;
    float wrapped = std::fmod(angle, 360.0f);
    if (wrapped > 180.0f) wrapped -= 360.0f;
    if (wrapped <= -180.0f) wrapped += 360.0f;
    return wrapped;
}

// Adds the shortest signed difference to the reference: from 350, an angle of 10 is 20 degrees on
// and gives 370. An angle that is not finite gives the reference back, so the camera stays put.
float CarServiceCamera::NearestEquivalent(float angle, float reference) {
    if (!std::isfinite(angle)) return reference;
    return reference + engine::Mathf::DeltaAngle(reference, angle);
}

// Restarts the quiet period. LateUpdate advances startTime while this mode holds and ends it once
// startTime has passed endTime, so repeated input keeps pushing the automatic turn back.
void CarServiceCamera::ManualMode() {
    isManualRotate = true;
    startTime = static_cast<float>(engine::Time::TimeSinceLevelLoad());
    endTime = startTime + autoRotateDelay;
}

void CarServiceCamera::SetAngle(engine::Vector2 angle) {
    // The equivalent nearest the wanted angle: from a wanted turn of 200, -130 becomes 230.
    targetX = NearestEquivalent(angle.x, targetX);
    targetY = NearestEquivalent(angle.y, targetY);
}

void CarServiceCamera::OnEnable() {
    // Also ends a look at tempTarget that OnDisable cut short, since the stopped routine no longer
    // restores the target itself.
    target = settings.target;
    SetAngle(settings.startAngle);
    ManualMode();
}

void CarServiceCamera::OnDisable() { StopAllRoutines(); }

void CarServiceCamera::OnDrag(engine::PointerEventData& data) { Drag(data.delta); }

void CarServiceCamera::Drag(engine::Vector2 delta) {
    if (!settings.interactable) return;
    // At rotateSpeed 1, a drag of 100 pixels sideways turns 30 degrees. The turn is free, but the
    // tilt is clamped here so that dragging past a limit builds up no excess to drag back.
    const float degreesPerPixel = DRAG_DEGREES_PER_PIXEL * rotateSpeed;
    targetX -= delta.y * degreesPerPixel;
    targetY += delta.x * degreesPerPixel;
    targetX = engine::Mathf::Clamp(targetX, static_cast<float>(settings.xMinLimit),
                                   static_cast<float>(settings.xMaxLimit));
    ManualMode();
}

void CarServiceCamera::Zoom(float factor) {
    // A NaN or a zero would stay in zoom through every later multiplication, so such factors are
    // dropped.
    if (!std::isfinite(factor) || factor <= 0) return;
    zoom = engine::Mathf::Clamp(zoom * factor, MIN_ZOOM, MAX_ZOOM);
    ManualMode();
}

// Changes only the wanted angles, so the camera eases back to the start angle; zoom is kept.
void CarServiceCamera::RefreshCamera() {
    SetAngle(settings.startAngle);
    ManualMode();
}

void CarServiceCamera::UseSettings(const CarServiceCameraSettings& framing) { settings = framing; }

void CarServiceCamera::SetSettings(CategoryType category) {
    if (!positions) {
        engine::Log::Warning(LOG, "No camera positions: the framing stays");
        RefreshCamera();
        return;
    }
    // An unfiled category gets the fallback framing, so settings.type can differ from category.
    // The checks below go by settings.type.
    settings = (*positions)[category];
    // A TempTargetRoutine still waiting from an earlier switch would otherwise overwrite the
    // target chosen below.
    StopAllRoutines();
    const bool newTarget = target.Get() != settings.target.Get();
    const bool checked = settings.type != CategoryType::Default && settings.type != CategoryType::Menu;
    // The detour is for a blocked view to a different target. Default and Menu framings skip it,
    // as does a camera without a tempTarget; these switch at once.
    if (newTarget && checked && settings.target && tempTarget && lineCast &&
        lineCast(transform().position(), settings.target->position(), layersToCheck)) {
        StartRoutine(TempTargetRoutine());
        RefreshCamera();
        return;
    }
    target = settings.target;
    RefreshCamera();
}

engine::Routine CarServiceCamera::TempTargetRoutine() {
    target = tempTarget;
    co_await engine::Wait::Seconds(TEMP_TARGET_SECONDS);
    target = settings.target;
}

void CarServiceCamera::ReadZoomInput() {
    // Two fingers: spreading them moves the camera away. The first frame of a pinch only takes
    // the spread, so a pinch never jumps by the distance between where the fingers landed.
    if (engine::Input::touchCount() >= 2) {
        const engine::Touch a = engine::Input::GetTouch(0);
        const engine::Touch b = engine::Input::GetTouch(1);
        const float spread = (a.position - b.position).Magnitude();
        // The ratio of spreads is the zoom factor: from 200 to 220 pixels gives 1.1. The test on
        // lastPinch_ also avoids a division by zero after two touches at the same point.
        if (lastPinch_ > 0 && spread > 0) Zoom(spread / lastPinch_);
        lastPinch_ = spread;
    } else {
        lastPinch_ = -1;
    }
    // The wheel: a notch forward comes closer.
    const float wheel = engine::Input::mouseScrollDelta();
    // Two notches forward give 0.81 and one back gives about 1.11, so opposite notches cancel out
    // unless a zoom bound was reached.
    if (wheel != 0) Zoom(std::pow(0.9f, wheel));
}

float CarServiceCamera::AspectFit() {
    // The framings are authored for a 16:9 screen; a narrower one (portrait) steps back so the
    // car keeps its width on screen.
    const engine::Vector2 screen = engine::Canvas::ScreenSize();
    if (!(screen.x > 0 && screen.y > 0)) return 1;
    const float aspect = screen.x / screen.y;
    // A 4:3 screen gives about 1.26. A 9:16 portrait screen gives about 2.51, cut to 2.5, and a
    // screen wider than 16:9 stays at 1.
    return engine::Mathf::Clamp(std::pow(AUTHORED_ASPECT / aspect, 0.8f), 1.0f, 2.5f);
}

void CarServiceCamera::LateUpdate() {
    const float dt = engine::Time::DeltaTime();
    // Summing cos(time) * dt follows sin(time), so the tilt sways back and forth instead of
    // drifting away.
    noisedeltaX += std::cos(static_cast<float>(engine::Time::GameTime())) * noiseSpeed * dt;
    engine::Transform& self = transform();
    if (!target) {
        const engine::Vector3 euler = self.eulerAngles();
        // Without a target the angles follow the camera's real orientation, so easing starts from
        // there once a target is set.
        x = targetX = euler.x;
        y = targetY = euler.y;
        return;
    }
    ReadZoomInput();
    // Takes off a whole turn before the clamp: with limits 10 to 80, 385 becomes 25, where
    // clamping alone would give 80.
    if (targetX < -360) targetX += 360;
    if (targetX > 360) targetX -= 360;
    targetX = engine::Mathf::Clamp(targetX, static_cast<float>(settings.xMinLimit),
                                   static_cast<float>(settings.xMaxLimit));
    // The share of the remaining way covered this frame: about a sixth at 60 frames per second,
    // and all of it from 0.1 s upward.
    const float t = engine::Mathf::Clamp01(dt * 10);
    x = engine::Mathf::Lerp(x, targetX, t);
    y = engine::Mathf::Lerp(y, targetY, t);
    const engine::Quaternion q = engine::Quaternion::Euler(x + noisedeltaX, y + noisedeltaY, 0);
    // offsetRotation goes into the view direction only. The position below uses q, so the offset
    // shifts the car on screen without moving the camera along its orbit.
    const engine::Quaternion wanted = engine::Quaternion::Euler(q.EulerAngles() + offsetRotation);
    self.SetRotation(engine::Quaternion::Lerp(self.rotation(), wanted, t));
    const engine::Vector3 goal = target->position() - (q * engine::Vector3::Forward()) * (settings.distance * zoom * AspectFit());
    self.SetPosition(engine::Vector3::Lerp(self.position(), goal, t));

    if (!isManualRotate && settings.autoRotate) {
        targetY += dt * autoSpeed;
        // Keep both turns within one turn of zero, moving them together so the easing between
        // them is untouched.
        const float wrapped = WrapTurn(targetY);
        if (wrapped != targetY) {
            // If targetY goes from 180.5 to -179.5, y goes from 178 to -182: the gap of 2.5
            // degrees stays and the pose does not jump.
            y += wrapped - targetY;
            targetY = wrapped;
        }
    } else {
        startTime += dt;
        if (endTime < startTime) isManualRotate = false;
    }
}

void CameraPositions::Awake() {
    serviceCamera = engine::Ref<CarServiceCamera>(GetComponent<CarServiceCamera>());
    cameraPositions.clear();
    if (serviceCamera) {
        // Kept apart from the map, because an element of the list may replace the camera's own
        // entry there.
        fallback_ = serviceCamera->settings;
        cameraPositions[serviceCamera->settings.type] = serviceCamera->settings;
    }
    for (const CarServiceCameraSettings& s : settings) cameraPositions[s.type] = s;
}

// The reference points into this component and holds until Awake rebuilds the map, so callers that
// keep a framing should copy it.
const CarServiceCameraSettings& CameraPositions::operator[](CategoryType type) const {
    if (auto it = cameraPositions.find(type); it != cameraPositions.end()) return it->second;
    if (auto it = cameraPositions.find(CategoryType::Default); it != cameraPositions.end()) return it->second;
    return fallback_;
}
