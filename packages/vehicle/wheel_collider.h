#pragma once
// WheelCollider: one wheel of a car as the physics sees it. The wheel's object is the top of its
// suspension (the hard point on the body); the wheel hangs suspensionDistance below it at rest,
// so a longer suspension lifts the car: that is the ride height the tuning garage sets.
//
// While the car is driven, the wheel model object (the parent of the visible wheel, which the
// tuning garage swaps) follows the wheel's ray every frame: it travels with the suspension,
// turns with the steering, spins with the road and is tilted by the camber. A car standing
// still (the garage model) keeps its wheels where they are and shows the camber tilt only.
// Camber is looks only: the tyre's grip does not change with it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/quaternion.h"

namespace vehicle {

// The remainder of an angle in degrees after whole turns, with the angle's sign: std::fmod(degrees,
// 360) to the bit (-0 and NaN included). A wheel's angle grows with every turn it makes, and the
// library's remainder works through it a bit at a time; up to 2^24 degrees this takes the whole
// turns off in one step instead.
float WholeTurnsOff(float degrees);

class WheelCollider : public engine::Component {
public:
    float suspensionDistance = 0.2f;   // metres of suspension at rest (ride height)
    float camber = 0.0f;               // degrees; negative tilts the top of the wheel inwards
    float radius = 0.35f;              // metres
    float mass = 20.0f;                // kg
    float suspensionStiffness = 40.0f; // spring rate per kg of car, N/m/kg
    float suspensionDamping = 3.0f;    // damping while the spring compresses
    float suspensionRebound = 4.5f;    // damping while it extends
    float grip = 1.6f;                 // tyre friction coefficient
    engine::Ref<engine::SceneObject> wheelModel;  // parent of the visible wheel; may be none

    template <class F> void Fields(F&& f) {
        f("suspensionDistance", suspensionDistance);
        f("camber", camber);
        f("radius", radius);
        f("mass", mass);
        f("suspensionStiffness", suspensionStiffness);
        f("suspensionDamping", suspensionDamping);
        f("suspensionRebound", suspensionRebound);
        f("grip", grip);
        f("wheelModel", wheelModel);
    }

    // ---- state, written by the car while it drives -------------------------------------------
    bool isGrounded = false;
    float suspensionLength = 0.0f;  // metres from the hard point to the wheel centre now
    float spinDegrees = 0.0f;       // how far the wheel has turned
    float steerAngle = 0.0f;        // degrees, positive to the right
    float skid = 0.0f;              // 0 rolling .. 1 sliding

    // True when the values are usable (radius and mass positive and finite, suspension not
    // negative); the car logs and leaves out a wheel that is not.
    bool Valid() const;
    // Puts the wheel model where the wheel is (front wheels mirror nothing; the side comes from
    // the wheel's position: x > 0 is the right side).
    void PlaceModel() const;

    // Set by the car while it drives this wheel.
    bool driven = false;

    WheelCollider() = default;
    WheelCollider(const WheelCollider&) = default;
    ~WheelCollider() override;

    void LateUpdate() override;

private:
    // The model's turn is steer * camber tilt * spin. Each factor keeps the sine and cosine of
    // half its angle with the angle they were made from (as a bit pattern, so -0 and NaN are
    // told apart) and works them out anew only when its angle changed: rear wheels never steer
    // and the camber rarely changes, so mostly only the spin, and on front wheels the steer, is.
    struct HalfTurn {
        uint32_t bits = 0;
        bool known = false;
        float s = 0.0f, c = 1.0f;
        void Follow(float degrees);
    };
    mutable HalfTurn steer_, tilt_, spin_;
};

}  // namespace vehicle
