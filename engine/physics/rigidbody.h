#pragma once
// Rigidbody: a body the physics world moves. Its colliders are the colliders on its object and on
// the objects below it (down to the next Rigidbody), joined into one compound shape.
//
//   auto* body = object->AddComponent<engine::Rigidbody>();
//   body->mass = 1200;
//   object->AddComponent<engine::BoxCollider>()->size = {1.8f, 1.2f, 4.2f};
//   ... in FixedUpdate: body->AddForce(engine::Vector3::Forward() * 3000);
//
// The world steps once per fixed step. After each step a moving body's pose is written to its
// Transform; with `interpolate` the Transform shows, every frame, the pose between the last two
// steps that matches the frame's time, so 60 Hz frames over 50 Hz steps move evenly. Setting
// the Transform from code (a teleport) is noticed before the next step and moves the body there.
//
// A kinematic body is moved by code through its Transform, not by forces; it gets the velocity
// of that move, so what it pushes is pushed as hard as it moves. isKinematic can be switched at
// any time; the body keeps its collision group and mask.

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct PhysicsBodyEntry;

enum class ForceMode { Force = 0, Impulse = 1, Acceleration = 2, VelocityChange = 3 };

class Rigidbody : public Component {
public:
    float mass = 1.0f;              // kg; 0 or less (or not finite) is taken as 1 (logged)
    float drag = 0.0f;              // linear damping, 0..1 of the speed lost per second
    float angularDrag = 0.05f;      // angular damping, 0..1 per second
    Vector3 centerOfMass{};         // in the object's space, metres
    bool isKinematic = false;       // moved by code (through the Transform), not by forces
    bool useGravity = true;
    bool freezeRotation = false;    // forces and contacts do not turn the body
    bool interpolate = true;        // the Transform shows poses between steps

    template <class F> void Fields(F&& f) {
        f("mass", mass);
        f("drag", drag);
        f("angularDrag", angularDrag);
        f("centerOfMass", centerOfMass);
        f("isKinematic", isKinematic);
        f("useGravity", useGravity);
        f("freezeRotation", freezeRotation);
        f("interpolate", interpolate);
    }

    Rigidbody() = default;
    // A copy is a new body with the authored values; it enters a world when its object wakes.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // ---- state (of the simulated body; zero while not in a world) -----------------------------
    Vector3 velocity() const;          // m/s, world space
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;   // radians per second, world space
    void SetAngularVelocity(Vector3 w);
    // The pose of the last step (the Transform may show an interpolated one).
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body at once (velocities kept); the Transform follows.
    void MovePosition(Vector3 position, Quaternion rotation);

    // Forces and torques last for the coming step only: apply them in every FixedUpdate.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    // The kinematic switch; the same as setting isKinematic, applied at once.
    void SetKinematic(bool kinematic);
    // Never sleeps (a car: a sleeping chassis ignores engine force).
    void SetNeverSleep(bool neverSleep);

    // True while the body is in a physics world.
    bool inWorld() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    // Owned by the physics world while the body is in it.
    PhysicsBodyEntry* entry_ = nullptr;
};

}  // namespace engine
