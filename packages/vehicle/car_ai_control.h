#pragma once
// CarAIControl: the computer driver. It is a CarController itself, so finding "the car
// controller" of a computer-driven car finds it, and asking whether a car has a computer driver is
// GetComponent<CarAIControl>(). It steers towards `target`, a transform that the race moves
// ahead of the car along the route.

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "packages/vehicle/car_controller.h"

namespace vehicle {

class CarAIControl : public CarController {
public:
    engine::Ref<engine::Transform> target;  // where to drive; none: the car brakes to a stop

    template <class F> void Fields(F&& f) {
        CarController::Fields(f);
        f("target", target);
    }
};

}  // namespace vehicle
