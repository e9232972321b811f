#pragma once
// CarRigidbody: the physical body of a car: its mass and how it moves.
//
// For now it holds the values the game reads and writes (mass, velocity, the kinematic switch);
// the physics layer backs it with a simulated body and keeps velocity up to date.

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace vehicle {

class CarRigidbody : public engine::Component {
public:
    float mass = 1200.0f;          // kg
    bool isKinematic = false;      // moved by code (a traffic car on its path), not by forces
    bool freezeRotation = false;   // forces do not turn the body
    engine::Vector3 velocity{};    // m/s, world space

    template <class F> void Fields(F&& f) {
        f("mass", mass);
        f("isKinematic", isKinematic);
        f("freezeRotation", freezeRotation);
    }

    // The length of velocity, m/s.
    float Speed() const { return velocity.Magnitude(); }

    CarRigidbody() = default;
    CarRigidbody(const CarRigidbody&) = default;
    ~CarRigidbody() override;
};

}  // namespace vehicle
