/*
 * Connects the component to its simulated Bullet body through `entry_`, which is set only while
 * the body is in a physics world. Enabling adds the body to the scene's world and disabling takes
 * it out again. In between, velocity and force calls go straight to Bullet, while moves and the
 * kinematic switch go through the world. Without an entry, velocities read as zero, the pose comes
 * from the Transform, and forces are dropped.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace {
// Null when the body is in no world; callers test the result instead of `entry_`.
btRigidBody* Rigid(PhysicsBodyEntry* entry) { return entry ? entry->rigid.get() : nullptr; }
}  // namespace

// `entry_` is left out on purpose and stays null: the simulated body belongs to the original, and
// two components must not share it.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), mass(other.mass), drag(other.drag), angularDrag(other.angularDrag),
      centerOfMass(other.centerOfMass), isKinematic(other.isKinematic), useGravity(other.useGravity),
      freezeRotation(other.freezeRotation), interpolate(other.interpolate) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = WorldOf(gameObject().scene(), true)) world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (!entry_) return;
    // Read before RemoveBody, since the entry belongs to the world and may not outlast the call.
    // The world itself may go in the last line, so nothing may use it afterwards.
    PhysicsWorld* world = entry_->world;
    world->RemoveBody(*this);
    DropWorldIfEmpty(world);
}

Vector3 Rigidbody::velocity() const {
    btRigidBody* b = Rigid(entry_);
    return b ? FromBt(b->getLinearVelocity()) : Vector3{};
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (btRigidBody* b = Rigid(entry_)) {
        b->setLinearVelocity(ToBt(v));
        // Bullet does not move a sleeping body, so without waking it the new velocity would have
        // no effect.
        b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    btRigidBody* b = Rigid(entry_);
    return b ? FromBt(b->getAngularVelocity()) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (btRigidBody* b = Rigid(entry_)) {
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    }
}

Vector3 Rigidbody::position() const { return entry_ ? entry_->currentPosition : transform().position(); }
Quaternion Rigidbody::rotation() const { return entry_ ? entry_->currentRotation : transform().rotation(); }

void Rigidbody::MovePosition(Vector3 position, Quaternion rotation) {
    // Through the Transform: the world takes it up before the next step as a move by code.
    transform().SetPositionAndRotation(position, rotation);
    // Syncing now, not at the next step, lets position() and rotation() follow the move at once.
    if (entry_) entry_->world->Sync();
}

// Has no effect on a kinematic body or outside a world. Forces add up until the step uses them,
// while impulses change the velocity immediately.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* b = Rigid(entry_);
    if (!b || entry_->kinematic) return;
    b->activate(true);
    // The two modes that ignore mass multiply by it to cancel Bullet's division: at 1200 kg, a
    // VelocityChange of 2 becomes an impulse of 2400 and so adds 2 m/s.
    const float m = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: b->applyCentralForce(ToBt(force * m)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(ToBt(force * m)); break;
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Stored even without an entry, so the choice is not lost while the body is out of a world.
    isKinematic = kinematic;
    if (entry_) entry_->world->SetKinematic(*entry_, kinematic);
}

// Applies to the current simulated body only, so call it once the body is in a world. Turning it
// off needs forceActivationState, because setActivationState ignores any change away from
// DISABLE_DEACTIVATION.
void Rigidbody::SetNeverSleep(bool neverSleep) {
    btRigidBody* b = Rigid(entry_);
    if (!b) return;
    if (neverSleep) b->setActivationState(DISABLE_DEACTIVATION);
    else b->forceActivationState(ACTIVE_TAG);
}

ENGINE_COMPONENT(engine::Rigidbody);

}  // namespace engine
