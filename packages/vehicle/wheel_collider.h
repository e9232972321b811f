#pragma once
// WheelCollider: one wheel of a car as the physics sees it: its suspension, camber and radius,
// and the object that carries the visible wheel model (the tuning garage swaps the model below
// that object).

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace vehicle {

class WheelCollider : public engine::Component {
public:
    float suspensionDistance = 0.2f;  // metres of suspension travel (ride height)
    float camber = 0.0f;              // degrees; negative tilts the top of the wheel inwards
    float radius = 0.35f;             // metres
    float mass = 20.0f;               // kg
    engine::Ref<engine::SceneObject> wheelModel;  // parent of the visible wheel; may be none

    template <class F> void Fields(F&& f) {
        f("suspensionDistance", suspensionDistance);
        f("camber", camber);
        f("radius", radius);
        f("mass", mass);
        f("wheelModel", wheelModel);
    }

    WheelCollider() = default;
    WheelCollider(const WheelCollider&) = default;
    ~WheelCollider() override;
};

}  // namespace vehicle
