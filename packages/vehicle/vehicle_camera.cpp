#include "packages/vehicle/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "packages/vehicle/control_bindings.h"

namespace vehicle {

ENGINE_COMPONENT(vehicle::VehicleCamera);
ENGINE_BIND_METHOD(vehicle::VehicleCamera, CycleView);

namespace {

// The share of a gap that easing at `speed` (1/s) closes in dt seconds, the same at any frame rate.
float Ease(float speed, float dt) { return 1.0f - std::exp(-std::max(0.0f, speed) * std::max(0.0f, dt)); }

}  // namespace

VehicleCamera::VehicleCamera(const VehicleCamera& other)
    : engine::Component(other),
      playerCar(other.playerCar),
      view(other.view),
      nearDistance(other.nearDistance),
      nearHeight(other.nearHeight),
      farDistance(other.farDistance),
      farHeight(other.farHeight),
      lookHeight(other.lookHeight),
      hoodOffset(other.hoodOffset),
      followSpeed(other.followSpeed),
      turnSpeed(other.turnSpeed),
      snapDistance(other.snapDistance),
      obstacleLayers(other.obstacleLayers),
      wallMargin(other.wallMargin),
      lineCast(other.lineCast) {}

VehicleCamera::~VehicleCamera() = default;

std::optional<float> VehicleCamera::SceneLineCast(engine::Vector3 from, engine::Vector3 to,
                                                  engine::LayerMask mask) const {
    engine::RaycastHit hit;
    if (engine::Physics::Linecast(from, to, hit, mask)) return hit.distance;
    return std::nullopt;
}

void VehicleCamera::CycleView() {
    switch (view) {
        case CameraView::Near: view = CameraView::Far; break;
        case CameraView::Far: view = CameraView::Hood; break;
        case CameraView::Hood: view = CameraView::Near; break;
    }
}

void VehicleCamera::Update() {
    if (ControlBindings::AnyDown(ControlBindings::Current().camera) || engine::Input::GetButtonDown("Camera"))
        CycleView();
}

void VehicleCamera::LateUpdate() { Follow(engine::Time::DeltaTime()); }

void VehicleCamera::Follow(float dt) {
    const CarController* car = playerCar.Get();
    if (!car) {
        followed_ = nullptr;
        placed_ = false;
        return;
    }
    const engine::Transform& carTransform = car->transform();
    engine::Transform& own = transform();
    const engine::Vector3 carPosition = carTransform.position();

    if (view == CameraView::Hood) {
        own.SetPositionAndRotation(carTransform.TransformPoint(hoodOffset), carTransform.rotation());
        followed_ = car;
        placedView_ = view;
        placed_ = false;  // back in a chase view the camera starts behind the car at once
        return;
    }

    const float distance = view == CameraView::Far ? farDistance : nearDistance;
    const float height = view == CameraView::Far ? farHeight : nearHeight;
    const engine::Vector3 aim = carPosition + engine::Vector3::Up() * lookHeight;

    // The car's heading on the ground; a car standing on its nose or tail keeps the last one.
    const engine::Vector3 forward = carTransform.forward();
    float carHeading = heading_;
    if (forward.x * forward.x + forward.z * forward.z > 1e-6f)
        carHeading = std::atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg;

    const bool snap = !placed_ || followed_ != car || placedView_ != view ||
                      engine::Vector3::Distance(chase_, aim) > snapDistance + distance + height;
    if (snap) heading_ = carHeading;
    else heading_ += engine::Mathf::DeltaAngle(heading_, carHeading) * Ease(turnSpeed, dt);
    heading_ = std::remainder(heading_, 360.0f);

    const float radians = heading_ * engine::Mathf::Deg2Rad;
    const engine::Vector3 behind{-std::sin(radians), 0.0f, -std::cos(radians)};
    const engine::Vector3 wanted = carPosition + behind * distance + engine::Vector3::Up() * height;
    chase_ = snap ? wanted : engine::Vector3::Lerp(chase_, wanted, Ease(followSpeed, dt));

    // The wall check, on the line from the aim point out to the chase position.
    const engine::Vector3 out = chase_ - aim;
    const float length = out.Magnitude();
    float freeDistance = length;
    if (length > 1e-4f) {
        // Cast a margin past the camera, so a wall right behind it also pulls it in.
        const engine::Vector3 end = aim + out * ((length + std::max(0.0f, wallMargin)) / length);
        const std::optional<float> hit = lineCast ? lineCast(aim, end, obstacleLayers)
                                                  : SceneLineCast(aim, end, obstacleLayers);
        if (hit && std::isfinite(*hit) && *hit < length + wallMargin)
            freeDistance = std::clamp(*hit - wallMargin, 0.0f, length);
    }
    // How far the camera is pulled in from the chase position: at once when a wall needs more,
    // eased when it needs less.
    const float pull = length - freeDistance;
    if (snap || pull >= pullIn_) pullIn_ = pull;
    else pullIn_ += (pull - pullIn_) * Ease(followSpeed, dt);
    const float shown = std::clamp(length - pullIn_, 0.0f, length);

    const engine::Vector3 position = length > 1e-4f ? aim + out * (shown / length) : chase_;
    const engine::Vector3 look = aim - position;
    own.SetPositionAndRotation(position, look.SqrMagnitude() > 1e-8f ? engine::Quaternion::LookRotation(look)
                                                                      : carTransform.rotation());
    followed_ = car;
    placedView_ = view;
    placed_ = true;
}

}  // namespace vehicle
