#pragma once
// What the contact hooks receive. The physics layer derives its colliders from Collider and fills
// Collision when it reports a contact after a step.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class Collider : public Component {
public:
    // A trigger reports overlaps (OnTriggerEnter/Exit) instead of colliding.
    bool isTrigger = false;

    template <class F> void Fields(F&& f) { f("isTrigger", isTrigger); }
};

struct ContactPoint {
    Vector3 point;   // world position, metres
    Vector3 normal;  // unit, pointing away from the other collider
    float separation = 0;  // metres; negative while penetrating
};

struct Collision {
    Ref<Collider> collider;       // the other collider
    Ref<SceneObject> gameObject;  // the other collider's object
    Vector3 relativeVelocity;     // metres per second
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
