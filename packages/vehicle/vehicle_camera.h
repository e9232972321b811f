#pragma once
// VehicleCamera: the race camera that follows the player's car (`playerCar`, set by the level's
// spawner). It sits on the camera's object and, after every frame's updates, places it:
//
//   Near, Far   a chase view behind the car and above it, looking at the car. The camera swings
//               round after the car's heading and glides after its position (both eased, so a
//               bump or a quick turn does not shake the picture). The heading is the car's
//               direction on the ground, so a car that pitches or rolls does not tip the view.
//   Hood        fixed on the car at `hoodOffset`, looking where the car looks.
//
// The camera key of ControlBindings (C by default), the controller's "Camera" button or the
// bindable CycleView go near -> far -> hood -> near.
//
// The chase views never look through a wall: a line is cast from the point the camera looks at
// (on the car) to where the camera would be, and when something on `obstacleLayers` is in the
// way the camera comes in to `wallMargin` in front of it, however close that is to the car (a
// view of the car from very near beats a view of the wall's inside). Moving in is not eased, so
// not a single frame shows through the wall; moving out again is.
//
// A jump of the car (a reset onto the road, a new car, a new view) places the camera at once.

#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "packages/vehicle/car_controller.h"

namespace vehicle {

enum class CameraView { Near = 0, Far = 1, Hood = 2 };

class VehicleCamera : public engine::Component {
public:
    // The distance from `from` at which the line from `from` to `to` first meets an obstacle on
    // `mask`, or nullopt when the line is clear.
    using LineCast = std::function<std::optional<float>(engine::Vector3 from, engine::Vector3 to, engine::LayerMask mask)>;

    // ---- authored ----------------------------------------------------------------------------
    engine::Ref<CarController> playerCar;      // the car followed; none: the camera stays put
    CameraView view = CameraView::Near;
    float nearDistance = 5.5f;                 // metres behind the car
    float nearHeight = 2.0f;                   // metres above the car's origin
    float farDistance = 9.0f;
    float farHeight = 3.5f;
    float lookHeight = 1.0f;                   // metres above the car's origin the camera aims at
    engine::Vector3 hoodOffset{0.0f, 1.15f, 0.4f};  // in the car's own space
    float followSpeed = 8.0f;                  // 1/s: how fast the position closes the gap
    float turnSpeed = 5.0f;                    // 1/s: how fast the heading follows the car's
    float snapDistance = 30.0f;                // metres: a car further off is jumped to
    engine::LayerMask obstacleLayers = engine::LayerMask::Everything();
    float wallMargin = 0.3f;                   // metres kept in front of an obstacle

    template <class F> void Fields(F&& f) {
        f("playerCar", playerCar);
        f("view", view);
        f("nearDistance", nearDistance);
        f("nearHeight", nearHeight);
        f("farDistance", farDistance);
        f("farHeight", farHeight);
        f("lookHeight", lookHeight);
        f("hoodOffset", hoodOffset);
        f("followSpeed", followSpeed);
        f("turnSpeed", turnSpeed);
        f("snapDistance", snapDistance);
        f("obstacleLayers", obstacleLayers);
        f("wallMargin", wallMargin);
    }

    // How obstacles are found. Empty: the scene's physics (SceneLineCast). Tests put a fake here.
    LineCast lineCast;

    VehicleCamera() = default;
    VehicleCamera(const VehicleCamera& other);
    ~VehicleCamera() override;

    void Update() override;
    void LateUpdate() override;

    // Next view: near -> far -> hood -> near. Bound for UI buttons.
    void CycleView();

    // The line cast the camera uses when `lineCast` is empty: the scene's physics world.
    std::optional<float> SceneLineCast(engine::Vector3 from, engine::Vector3 to, engine::LayerMask mask) const;

private:
    void Follow(float dt);

    const CarController* followed_ = nullptr;  // compared only: the car the easing state is for
    CameraView placedView_ = CameraView::Near;
    bool placed_ = false;   // the easing state below is valid
    float heading_ = 0.0f;  // degrees about the vertical, eased towards the car's
    engine::Vector3 chase_{};  // eased chase position before the wall check
    float pullIn_ = 0.0f;      // metres the camera stands in from the chase position (walls)
};

}  // namespace vehicle
