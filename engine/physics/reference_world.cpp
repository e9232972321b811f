/*
 * Builds a second Bullet world out of the engine's physics worlds and steps it with Bullet alone.
 * The constructor does nearly all the work: for each source world it copies static objects, then
 * bodies, then vehicles, and that order matters because a vehicle needs the copy of its chassis
 * body. Collision shapes are shared with the source rather than copied, so the source shapes must
 * outlive this world. After that the two worlds run apart: later changes in the engine reach the
 * mirror only through SetKinematicPosition.
 */
#include "engine/physics/reference_world.h"

#include "engine/physics/physics_internal.h"

namespace engine {

// Member order is part of the design. The Bullet world takes pointers to the four members above
// it, so they are built first and destroyed last. The containers below it are destroyed before the
// world, which is why the destructor has to unregister their contents by hand. Vehicles come after
// raycasters so that they go first, since each holds a pointer to its raycaster.
struct ReferenceWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Non-owning pointers into `bodies`, giving SetKinematicPosition its index.
    std::vector<btRigidBody*> kinematic;
    std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    btRaycastVehicle::btVehicleTuning tuning;
};

ReferenceWorld::ReferenceWorld(const Runtime& runtime) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // Bullet then sorts the overlapping pairs before handling them, so contact order does not
    // depend on how the pairs were found.
    m.world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    for (PhysicsWorld* source : WorldsOf(runtime)) {
        // Takes up Transforms changed by code since the last step, so the poses copied below are
        // current.
        source->Sync();
        // Gravity must be set before bodies are added, because addRigidBody hands the world's
        // gravity to each dynamic body.
        m.world.setGravity(source->bullet().getGravity());
        // Static colliders and triggers, sharing the engine's shapes (shapes hold no state).
        for (PhysicsColliderEntry* c : source->colliders()) {
            if (!c->object) continue;
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(c->object->getCollisionShape());
            copy->setWorldTransform(c->object->getWorldTransform());
            // Flags such as CF_NO_CONTACT_RESPONSE come over here; without them an object that
            // only detects would become solid in the mirror.
            copy->setCollisionFlags(c->object->getCollisionFlags());
            copy->setFriction(c->object->getFriction());
            copy->setRestitution(c->object->getRestitution());
            // Bullet's own default filters: statics do not pair with statics.
            m.world.addCollisionObject(copy.get(), btBroadphaseProxy::StaticFilter,
                                       btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // The world already holds the raw pointer; moving the unique_ptr leaves the object
            // where it is on the heap.
            m.statics.push_back(std::move(copy));
        }
        // Leads from a source body to its copy, so that vehicles can find their chassis below.
        std::map<const btRigidBody*, btRigidBody*> mirrored;
        for (PhysicsBodyEntry* b : source->bodies()) {
            const btRigidBody& original = *b->rigid;
            // Bullet stores inverses, so mass and inertia are turned back: an inverse mass of
            // 0.002 gives 500. An inverse of 0 means immovable and stays 0, which also avoids
            // dividing by zero.
            const float mass = original.getInvMass() > 0 ? 1.0f / original.getInvMass() : 0.0f;
            const btVector3 inv = original.getInvInertiaDiagLocal();
            const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
            // There is no motion state, so the pose is set directly on the body in the lines
            // below.
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, const_cast<btCollisionShape*>(original.getCollisionShape()), inertia);
            auto copy = std::make_unique<btRigidBody>(info);
            copy->setWorldTransform(original.getWorldTransform());
            // Must come before addRigidBody, which chooses the collision filter and whether to
            // apply gravity from these flags.
            copy->setCollisionFlags(original.getCollisionFlags());
            copy->setFriction(original.getFriction());
            copy->setRestitution(original.getRestitution());
            copy->setDamping(original.getLinearDamping(), original.getAngularDamping());
            copy->setLinearVelocity(original.getLinearVelocity());
            copy->setAngularVelocity(original.getAngularVelocity());
            copy->setActivationState(original.getActivationState());
            m.world.addRigidBody(copy.get());
            // Indices run on across source worlds: if the first has two kinematic bodies, the
            // first one of the next world gets index 2.
            if (b->kinematic) m.kinematic.push_back(copy.get());
            mirrored[&original] = copy.get();
            m.bodies.push_back(std::move(copy));
        }
        for (PhysicsVehicleEntry* v : source->vehicles()) {
            if (!v->vehicle) continue;
            // For an unknown body operator[] inserts a null pointer, and the check below then
            // skips the vehicle.
            btRigidBody* chassis = mirrored[v->vehicle->getRigidBody()];
            if (!chassis) continue;
            // Bound to the mirror world and the copied chassis, so wheel rays hit the copies and
            // not the engine's own objects.
            auto raycaster = std::make_unique<WheelRaycaster>(m.world, *chassis);
            auto vehicle = std::make_unique<btRaycastVehicle>(m.tuning, chassis, raycaster.get());
            // Axis indices for right, up and forward: x, y and z.
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int i = 0; i < v->vehicle->getNumWheels(); ++i) {
                const btWheelInfo& w = v->vehicle->getWheelInfo(i);
                // addWheel fills the remaining settings from the default tuning, so the source
                // wheel's values are written over them below. The reference is good only until the
                // next addWheel, which may move the wheel array.
                btWheelInfo& copy = vehicle->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS, w.m_wheelAxleCS,
                                                      w.m_suspensionRestLength1, w.m_wheelsRadius, m.tuning, w.m_bIsFrontWheel);
                copy.m_suspensionStiffness = w.m_suspensionStiffness;
                copy.m_wheelsDampingCompression = w.m_wheelsDampingCompression;
                copy.m_wheelsDampingRelaxation = w.m_wheelsDampingRelaxation;
                copy.m_frictionSlip = w.m_frictionSlip;
                copy.m_rollInfluence = w.m_rollInfluence;
                copy.m_maxSuspensionTravelCm = w.m_maxSuspensionTravelCm;
                copy.m_maxSuspensionForce = w.m_maxSuspensionForce;
                copy.m_engineForce = w.m_engineForce;
                copy.m_brake = w.m_brake;
                copy.m_steering = w.m_steering;
            }
            // As an action the vehicle is updated inside stepSimulation, with no call of its own.
            m.world.addAction(vehicle.get());
            m.raycasters.push_back(std::move(raycaster));
            m.vehicles.push_back(std::move(vehicle));
        }
    }
}

// Unregisters everything while the objects still exist; otherwise the Bullet world's own
// destructor would walk pointers to freed objects.
ReferenceWorld::~ReferenceWorld() {
    Impl& m = *impl_;
    for (auto& v : m.vehicles) m.world.removeAction(v.get());
    for (auto& b : m.bodies) m.world.removeRigidBody(b.get());
    for (auto& s : m.statics) m.world.removeCollisionObject(s.get());
}

// An index past the end is ignored. Rotation is kept, and Bullet works out the body's velocity
// from how far it moved since the previous step.
void ReferenceWorld::SetKinematicPosition(size_t index, Vector3 position) {
    if (index >= impl_->kinematic.size()) return;
    btTransform t = impl_->kinematic[index]->getWorldTransform();
    t.setOrigin(ToBt(position));
    impl_->kinematic[index]->setWorldTransform(t);
}

// With zero substeps Bullet takes dt as one single step instead of cutting it into fixed ones:
// Step(0.02f) simulates exactly 0.02 s, and a dt of 0 simulates nothing.
void ReferenceWorld::Step(float dt) { impl_->world.stepSimulation(dt, 0); }

size_t ReferenceWorld::bodyCount() const { return impl_->bodies.size(); }
size_t ReferenceWorld::vehicleCount() const { return impl_->vehicles.size(); }

}  // namespace engine
