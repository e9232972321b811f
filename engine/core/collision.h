#pragma once
// What the contact hooks receive. The physics layer (engine/physics) derives its colliders from
// Collider, keeps them in its world, and fills Collision when it reports a contact after a step.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

struct PhysicsColliderEntry;

class Collider : public Component {
public:
    // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) instead of colliding.
    bool isTrigger = false;
    float friction = 0.6f;     // Coulomb coefficient, 0 slides freely
    float bounciness = 0.0f;   // restitution, 0 stops dead .. 1 keeps all speed
    Vector3 center{};          // offset of the shape in the object's space, metres

    template <class F> void Fields(F&& f) {
        f("isTrigger", isTrigger);
        f("friction", friction);
        f("bounciness", bounciness);
        f("center", center);
    }

    Collider() = default;
    // A copy is a new collider: it is not in any physics world until its object wakes.
    Collider(const Collider& other)
        : Component(other), isTrigger(other.isTrigger), friction(other.friction),
          bounciness(other.bounciness), center(other.center) {}

    // Owned by the physics world while the collider is in it; nullptr otherwise.
    PhysicsColliderEntry* physicsEntry_ = nullptr;
};

struct ContactPoint {
    Vector3 point;   // world position, metres
    Vector3 normal;  // unit, pointing away from the other collider
    float separation = 0;  // metres; negative while penetrating
};

struct Collision {
    Ref<Collider> collider;       // the other collider
    Ref<SceneObject> gameObject;  // the other collider's object
    Vector3 relativeVelocity;     // metres per second, this body's velocity minus the other's
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
