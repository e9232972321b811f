#pragma once
// Shows ride height and camber on a garage model, which stands still without a physics step to
// place its wheels: each wheel model hangs lower by how much its suspension travel grew beyond
// the authored one, the car stands higher by the average of that, and each wheel leans by its
// camber (the top inwards for a negative angle).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "packages/vehicle/wheel_collider.h"

class GarageWheelPose : public engine::Component {
public:
    GarageWheelPose() = default;
    GarageWheelPose(const GarageWheelPose&) = default;
    ~GarageWheelPose() override;

    template <class F> void Fields(F&&) {}

    void Awake() override;
    void LateUpdate() override;

private:
    struct Wheel {
        engine::Ref<vehicle::WheelCollider> collider;
        float authoredDistance = 0;       // metres
        engine::Vector3 modelPosition{};  // the model's authored local position
        engine::Quaternion modelRotation{};
    };
    std::vector<Wheel> wheels_;
    float baseHeight_ = 0;  // the car's local height when placed
};
