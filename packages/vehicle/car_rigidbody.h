#pragma once
// CarRigidbody: the physical body of a car. It is the engine's Rigidbody (mass, velocity, the
// kinematic switch) with a car's defaults; the car controller builds its raycast vehicle on it.
// A kinematic car (the garage model, a traffic car on its path) is moved by code and not driven.

#include "engine/physics/rigidbody.h"

namespace vehicle {

class CarRigidbody : public engine::Rigidbody {
public:
    CarRigidbody() { mass = 1200.0f; angularDrag = 0.1f; }
    CarRigidbody(const CarRigidbody&) = default;
    ~CarRigidbody() override;

    // The length of the velocity, m/s.
    float Speed() const { return velocity().Magnitude(); }
};

}  // namespace vehicle
