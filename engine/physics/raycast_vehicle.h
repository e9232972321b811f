#pragma once
// RaycastVehicle: a car body carried by wheels that are rays with springs. Each wheel casts a ray
// down from its hard point on the chassis; where it meets the ground the spring pushes the body
// up and the tyre's grip (friction slip) drives, brakes and steers it. The rays skip the car's own
// body and every trigger.
//
//   engine::RaycastVehicle vehicle;
//   vehicle.Create(*body, wheels);            // body: the car's Rigidbody; wheels: setups below
//   ... in FixedUpdate: vehicle.SetEngineForce(2, 3000); vehicle.SetSteering(0, 0.3f); ...
//
// Units: forces N, brake as an impulse cap in N·s per step (torque / radius × dt), steering
// radians (positive turns right), lengths metres in the body's space.

#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Rigidbody;
struct PhysicsVehicleEntry;

struct VehicleWheelSetup {
    Vector3 connectionPoint{};   // top of the suspension, in the body object's space
    float restLength = 0.2f;     // suspension length at rest (the ride height)
    float radius = 0.35f;
    bool isFront = false;
    float suspensionStiffness = 30.0f;   // spring rate per unit of chassis mass, 1/s²
    float dampingCompression = 2.3f;     // damping while compressing
    float dampingRelaxation = 4.4f;      // damping while extending
    float frictionSlip = 2.0f;           // tyre grip (friction coefficient)
    float rollInfluence = 0.1f;          // 0 no body roll from side forces .. 1 full
    float maxSuspensionTravel = 0.3f;    // metres the wheel can rise or drop from rest
    float maxSuspensionForce = 60000.0f; // N
};

struct VehicleWheelState {
    bool inContact = false;
    Vector3 contactPoint{};       // world
    Vector3 contactNormal{};      // world
    float suspensionLength = 0;   // metres from the hard point to the wheel centre
    float rotation = 0;           // radians the wheel has turned (spin)
    float steering = 0;           // radians
    float skid = 1;               // 1 full grip .. 0 sliding
    float suspensionForce = 0;    // N
    Vector3 centre{};             // world position of the wheel centre
    Quaternion worldRotation{};   // steering and spin, world
};

class RaycastVehicle {
public:
    RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;
    ~RaycastVehicle();

    // Builds the vehicle on a body in a world; false (logged with the object's name) when the
    // body is not in a world or no wheel is usable. Creating again replaces the wheels.
    bool Create(Rigidbody& body, const std::vector<VehicleWheelSetup>& wheels);
    void Destroy();
    bool valid() const;
    int wheelCount() const;

    void SetEngineForce(int wheel, float newtons);
    void SetBrake(int wheel, float impulse);
    void SetSteering(int wheel, float radians);
    // Changes a wheel's suspension at run time (ride height, springs).
    void SetSuspension(int wheel, float restLength, float stiffness, float dampingCompression,
                       float dampingRelaxation);
    void SetFrictionSlip(int wheel, float frictionSlip);

    VehicleWheelState Wheel(int wheel) const;

private:
    PhysicsVehicleEntry* entry_ = nullptr;
};

}  // namespace engine
