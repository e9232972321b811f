/*
 * Brings colliders into their scene's physics world when enabled and takes them out when disabled,
 * with physicsEntry_ as the link that tells whether a collider is in a world.
 */
#include "engine/physics/colliders.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Rigidbody* AttachedRigidbody(const Collider& collider) {
    const PhysicsColliderEntry* entry = collider.physicsEntry_;
    if (entry && entry->owner) return entry->owner->body;
    if (entry && !collider.isTrigger) return nullptr;
    // A trigger (or a collider not in a world) moves with the nearest body above it.
    return collider.GetComponentInParent<Rigidbody>();
}

void PhysicsCollider::OnEnable() {
    if (PhysicsWorld* world = WorldOf(gameObject().scene(), true)) world->AddCollider(*this);
}

void PhysicsCollider::OnDisable() {
    if (!physicsEntry_) return;
    // Read out before the removal, because the entry may be gone afterwards while DropWorldIfEmpty
    // still needs the world.
    PhysicsWorld* world = physicsEntry_->world;
    world->RemoveCollider(*this);
    DropWorldIfEmpty(world);
}

void PhysicsCollider::Refresh() {
    if (physicsEntry_) physicsEntry_->world->RefreshCollider(*this);
}

ENGINE_COMPONENT(engine::BoxCollider);
ENGINE_COMPONENT(engine::SphereCollider);
ENGINE_COMPONENT(engine::CapsuleCollider);
ENGINE_COMPONENT(engine::MeshCollider);

}  // namespace engine
