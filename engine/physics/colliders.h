#pragma once
// The collider shapes. A collider on an object with a Rigidbody (or below one) joins that body's
// compound shape; any other collider is static. A trigger (isTrigger) is a body without contact
// response whose touching pairs are read after each step (OnTriggerEnter/Stay/Exit); it moves
// with its object's Transform.
//
// Sizes are in the object's space (the object's scale applies). The layer of a collider is its
// object's layer when it enters the world; a collider on a body uses the body object's layer.

#include <memory>

#include "engine/core/collision.h"
#include "engine/math/vector.h"
#include "engine/render/mesh.h"

namespace engine {

class Rigidbody;

// The body a collider moves with (the nearest enabled Rigidbody on its object or a parent), or
// nullptr for a static collider.
Rigidbody* AttachedRigidbody(const Collider& collider);

// Hooks shared by the shapes: a collider enters the world on OnEnable and leaves it on
// OnDisable (sending the exits of the pairs it was in).
class PhysicsCollider : public Collider {
public:
    PhysicsCollider() = default;
    PhysicsCollider(const PhysicsCollider& other) : Collider(other) {}
    void OnEnable() override;
    void OnDisable() override;
    // Rebuilds the shape from the current fields (call after changing a size at run time).
    void Refresh();
};

class BoxCollider : public PhysicsCollider {
public:
    Vector3 size{1, 1, 1};  // metres, full edge lengths

    template <class F> void Fields(F&& f) {
        Collider::Fields(f);
        f("size", size);
    }
};

class SphereCollider : public PhysicsCollider {
public:
    float radius = 0.5f;  // metres

    template <class F> void Fields(F&& f) {
        Collider::Fields(f);
        f("radius", radius);
    }
};

class CapsuleCollider : public PhysicsCollider {
public:
    float radius = 0.5f;  // metres
    float height = 2.0f;  // metres end to end, caps included
    int direction = 1;    // axis of the length: 0 x, 1 y, 2 z

    template <class F> void Fields(F&& f) {
        Collider::Fields(f);
        f("radius", radius);
        f("height", height);
        f("direction", direction);
    }
};

// A static triangle mesh (the ground, walls): on a Rigidbody it is refused (logged), as moving
// triangle meshes do not collide reliably.
class MeshCollider : public PhysicsCollider {
public:
    std::shared_ptr<Mesh> sharedMesh;

    template <class F> void Fields(F&& f) {
        Collider::Fields(f);
        f("sharedMesh", sharedMesh);
    }
};

}  // namespace engine
