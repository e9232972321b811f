#pragma once
// CarAIControl: the computer driver. It is a CarController itself, so finding "the car
// controller" of a computer-driven car finds it, and asking whether a car has a computer driver is
// GetComponent<CarAIControl>(). It steers towards `target`, a transform that the race moves
// ahead of the car along the route, with the steering law (steering_law.h): it brakes for the
// bend the target's heading shows, follows a slower car close ahead instead of ramming it, and
// recovers when it is stuck or on its roof for a while: it is put back on the route behind its
// progress, facing along it (asked of a CarRecovery on its object; without one, upright where it
// is, facing the target).

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/steering_law.h"

namespace vehicle {

class CarAIControl;

// Knows where a car that must be put back belongs (the race's progress tracker, the test
// track's route target). A component that derives from it is found on the car's object.
class CarRecovery {
public:
    virtual ~CarRecovery() = default;
    // A place on the route behind the car's progress, facing along it; false when unknown.
    virtual bool RecoveryPose(const CarController& car, engine::Vector3& position, engine::Quaternion& rotation) = 0;
};

class CarAIControl : public CarController {
public:
    engine::Ref<engine::Transform> target;  // where to drive; none: the car brakes to a stop
    float cornerGrip = 8.5f;     // m/s² sideways the driver dares in bends
    float stuckSeconds = 3.0f;   // seconds without progress (or on its roof) before a recovery

    template <class F> void Fields(F&& f) {
        CarController::Fields(f);
        f("target", target);
        f("cornerGrip", cornerGrip);
        f("stuckSeconds", stuckSeconds);
    }

    // Times the car was put back.
    int recoveries = 0;

    // The situation the steering law sees now (also used by the automation's autodrive).
    SteeringSituation Situation(engine::Vector3 targetPosition, engine::Vector3 targetForward) const;
    // Puts the car back on the route (or upright), at rest.
    void Recover();

    void FixedUpdate() override;

private:
    float stuckTimer_ = 0.0f;
};

// What the steering law sees for a car heading for a target (the computer driver and the
// automation's autodrive ask alike).
SteeringSituation SituationFor(const CarController& car, engine::Vector3 target, engine::Vector3 targetForward,
                               float cornerGrip);

// The gap (metres) to a car in the way ahead of `car`, that car's speed along our nose (km/h)
// and the side with room to pass it (1 right, -1 left); infinity when the way is clear within
// `range` metres.
float GapAhead(const CarController& car, float range, float& speedAhead, int& passSide);

}  // namespace vehicle
