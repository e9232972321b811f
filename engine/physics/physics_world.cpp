#include "engine/physics/physics_internal.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {
constexpr const char* LOG = "physics";

std::vector<std::unique_ptr<PhysicsWorld>>& Worlds() {
    static std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    return worlds;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Installs the physics in a runtime's frame the first time one of its scenes gets a world.
void InstallInRuntime(Runtime& runtime) {
    if (runtime.physicsStep) return;
    Runtime* r = &runtime;
    runtime.physicsStep = [r] { Physics::Step(*r); };
    runtime.contactDispatch = [r] {
        for (PhysicsWorld* world : WorldsOf(*r)) world->DispatchContacts();
    };
    runtime.afterFixedSteps = [r] {
        const float dt = Time::FixedDeltaTime();
        const double ahead = Time::GameTime() - Time::FixedTime();
        const float alpha = dt > 0 ? static_cast<float>(std::clamp(ahead / dt, 0.0, 1.0)) : 1.0f;
        for (PhysicsWorld* world : WorldsOf(*r)) world->Interpolate(alpha);
    };
}

}  // namespace

PhysicsWorld* WorldOf(Scene& scene, bool create) {
    for (auto& world : Worlds())
        if (world->scenePointer() == &scene) return world.get();
    if (!create) return nullptr;
    Worlds().push_back(std::make_unique<PhysicsWorld>(scene));
    if (Runtime* runtime = scene.runtime()) InstallInRuntime(*runtime);
    return Worlds().back().get();
}

void DropWorldIfEmpty(PhysicsWorld* world) {
    if (!world || !world->empty() || world->dispatching()) return;
    std::erase_if(Worlds(), [&](const std::unique_ptr<PhysicsWorld>& w) { return w.get() == world; });
}

RuntimeWorlds WorldsOf(const Runtime& runtime) {
    // By address: the runtime's two scenes (a world outliving its scene is never looked into).
    // A scene has one world, so two is all there can be.
    RuntimeWorlds found;
    for (auto& world : Worlds())
        if ((world->scenePointer() == &runtime.scene() || world->scenePointer() == &runtime.persistentScene()) &&
            found.count < 2)
            found.items[found.count++] = world.get();
    return found;
}

void MoveToTheirScenes() {
    // An object changes scenes only with a change the scene notes (kept across loads, a scene
    // loaded or gone): without one since the last look, nothing can have moved.
    static uint64_t seenSceneChanges = ~uint64_t{0};
    if (detail::sceneChanges == seenSceneChanges) return;
    seenSceneChanges = detail::sceneChanges;
    // Every world, also one whose scene is gone: what it still holds was moved out of it.
    std::vector<PhysicsWorld*> all;
    for (auto& world : Worlds()) all.push_back(world.get());
    for (PhysicsWorld* world : all) {
        world->MoveOutsiders();
        DropWorldIfEmpty(world);
    }
}

void PhysicsWorld::MoveOutsiders() {
    // An object kept across scene loads moves to the persistent scene: its body and colliders go
    // to that scene's world (leaving the pairs they were in here).
    std::vector<Rigidbody*> bodies;
    for (PhysicsBodyEntry* b : bodyOrder_)
        if (&b->body->gameObject().scene() != scene_) bodies.push_back(b->body);
    std::vector<PhysicsCollider*> colliders;
    for (PhysicsColliderEntry* c : colliderOrder_)
        if (&c->collider->gameObject().scene() != scene_) colliders.push_back(c->collider);
    if (bodies.empty() && colliders.empty()) return;
    for (PhysicsCollider* c : colliders) RemoveCollider(*c);
    for (Rigidbody* b : bodies) RemoveBody(*b);
    for (Rigidbody* b : bodies)
        if (PhysicsWorld* to = WorldOf(b->gameObject().scene(), true)) to->AddBody(*b);
    for (PhysicsCollider* c : colliders)
        if (PhysicsWorld* to = WorldOf(c->gameObject().scene(), true)) to->AddCollider(*c);
}

// ---- world --------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene) {
    dispatcher_ = std::make_unique<btCollisionDispatcher>(&config_);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), &config_);
    // The same steps give the same states only when pairs are processed in a fixed order.
    world_->getDispatchInfo().m_deterministicOverlappingPairs = true;
    world_->getPairCache()->setOverlapFilterCallback(&pairFilter_);
    world_->setGravity(ToBt(Physics::Settings().gravity));
}

PhysicsWorld::~PhysicsWorld() {
    for (PhysicsVehicleEntry* v : vehicles_) {
        if (v->vehicle) world_->removeAction(v->vehicle.get());
        v->vehicle.reset();
        v->raycaster.reset();
        v->world = nullptr;
        v->body = nullptr;
    }
    for (auto& [c, entry] : colliders_) {
        RemoveOwnObject(*entry);
        c->physicsEntry_ = nullptr;
    }
    for (auto& [b, entry] : bodies_) {
        if (entry->rigid) world_->removeRigidBody(entry->rigid.get());
        b->entry_ = nullptr;
    }
}

bool PhysicsWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0) return false;
    if ((b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) return false;
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    return !(oa && ob && oa->isStaticObject() && ob->isStaticObject());
}

PhysicsColliderEntry* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == static_cast<int>(PhysicsOwner::Collider))
        return static_cast<PhysicsColliderEntry*>(object->getUserPointer());
    if (object->getUserIndex() == static_cast<int>(PhysicsOwner::Body)) {
        auto* body = static_cast<PhysicsBodyEntry*>(object->getUserPointer());
        if (childIndex >= 0 && childIndex < static_cast<int>(body->children.size())) return body->children[childIndex];
        return body->children.empty() ? nullptr : body->children.front();
    }
    return nullptr;
}

void PhysicsWorld::AddCollider(PhysicsCollider& collider) {
    seenLayers_ = 0;
    collidersSeenLayers_ = 0;
    if (colliders_.count(&collider)) return;
    auto entry = std::make_unique<PhysicsColliderEntry>();
    entry->collider = &collider;
    entry->transform = &collider.transform();
    entry->world = this;
    entry->serial = nextSerial_++;
    collider.physicsEntry_ = entry.get();
    colliderOrder_.push_back(entry.get());
    colliders_[&collider] = std::move(entry);
    structureDirty_ = true;
}

void PhysicsWorld::SendExits(PhysicsColliderEntry& leaving) {
    // Pairs of the leaving collider end now, while both colliders still exist.
    std::vector<PhysicsPair> ended;
    auto involves = [&](const PhysicsPair& pair) { return pair.a == &leaving || pair.b == &leaving; };
    for (const PhysicsPair& pair : pairs_)
        if (involves(pair)) ended.push_back(pair);
    std::erase_if(pairs_, involves);
    std::erase_if(stepPairs_, involves);
    struct Ended {
        PhysicsPair pair;
        PhysicsCollider* a;
        PhysicsCollider* b;
    };
    std::vector<Ended> list;
    for (const PhysicsPair& pair : ended) list.push_back({pair, pair.a->collider, pair.b->collider});
    // Receivers may take other colliders out meanwhile: an entry is read only while it is here.
    auto here = [&](PhysicsColliderEntry* entry, PhysicsCollider* collider) {
        if (entry == &leaving) return true;
        auto it = colliders_.find(collider);
        return it != colliders_.end() && it->second.get() == entry;
    };
    auto targets = [](Collider& c) {
        std::vector<Ref<SceneObject>> objects{Ref<SceneObject>(&c.gameObject())};
        if (Rigidbody* body = AttachedRigidbody(c); body && &body->gameObject() != &c.gameObject())
            objects.emplace_back(&body->gameObject());
        return objects;
    };
    for (const Ended& e : list) {
        if (!here(e.pair.a, e.a) || !here(e.pair.b, e.b)) continue;
        Collider& a = *e.a;
        Collider& b = *e.b;
        if (e.pair.trigger) {
            for (auto& o : targets(a)) if (o) o->SendTriggerExit(b);
            if (!here(e.pair.a, e.a) || !here(e.pair.b, e.b)) continue;
            for (auto& o : targets(b)) if (o) o->SendTriggerExit(a);
        } else {
            Collision forA{Ref<Collider>(&b), Ref<SceneObject>(&b.gameObject()), e.pair.relativeVelocity, {}};
            Collision forB{Ref<Collider>(&a), Ref<SceneObject>(&a.gameObject()), e.pair.relativeVelocity * -1.0f, {}};
            for (auto& o : targets(a)) if (o) o->SendCollisionExit(forA);
            if (!here(e.pair.a, e.a) || !here(e.pair.b, e.b)) continue;
            for (auto& o : targets(b)) if (o) o->SendCollisionExit(forB);
        }
    }
}

void PhysicsWorld::RemoveCollider(PhysicsCollider& collider) {
    seenLayers_ = 0;
    collidersSeenLayers_ = 0;
    auto it = colliders_.find(&collider);
    if (it == colliders_.end()) return;
    PhysicsColliderEntry* entry = it->second.get();
    ++colliderRemovals_;
    SendExits(*entry);
    RemoveOwnObject(*entry);
    if (entry->owner) {
        entry->owner->shapeDirty = true;
        std::erase(entry->owner->children, entry);
        // The compound still points at the shape: take the child out before the shape goes.
        if (entry->owner->compound && entry->shape) entry->owner->compound->removeChildShape(entry->shape.get());
        entry->owner->shapeDirty = true;
    }
    collider.physicsEntry_ = nullptr;
    std::erase(colliderOrder_, entry);
    colliders_.erase(it);
    structureDirty_ = true;
}

void PhysicsWorld::RefreshCollider(PhysicsCollider& collider) {
    seenLayers_ = 0;
    collidersSeenLayers_ = 0;
    auto it = colliders_.find(&collider);
    if (it == colliders_.end()) return;
    PhysicsColliderEntry* entry = it->second.get();
    RemoveOwnObject(*entry);
    if (entry->owner) {
        if (entry->owner->compound && entry->shape) entry->owner->compound->removeChildShape(entry->shape.get());
        std::erase(entry->owner->children, entry);
        entry->owner->shapeDirty = true;
        entry->owner = nullptr;
    }
    entry->shape.reset();
    entry->innerShape.reset();
    entry->meshArray.reset();
    entry->needsResolve = true;
    structureDirty_ = true;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    seenLayers_ = 0;
    queryBodiesValid_ = false;
    if (bodies_.count(&body)) return;
    auto entry = std::make_unique<PhysicsBodyEntry>();
    entry->body = &body;
    entry->transform = &body.transform();
    entry->world = this;
    entry->serial = nextSerial_++;
    body.entry_ = entry.get();
    bodyOrder_.push_back(entry.get());
    bodies_[&body] = std::move(entry);
    // Colliders below it may now belong to it.
    for (PhysicsColliderEntry* c : colliderOrder_) c->needsResolve = true;
    structureDirty_ = true;
    Sync();
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    seenLayers_ = 0;
    queryBodiesValid_ = false;
    auto it = bodies_.find(&body);
    if (it == bodies_.end()) return;
    PhysicsBodyEntry* entry = it->second.get();
    for (PhysicsVehicleEntry* v : std::vector<PhysicsVehicleEntry*>(vehicles_))
        if (v->body == entry) RemoveVehicle(*v);
    for (PhysicsColliderEntry* child : entry->children) {
        if (entry->compound && child->shape) entry->compound->removeChildShape(child->shape.get());
        child->owner = nullptr;
        child->needsResolve = true;
    }
    entry->children.clear();
    if (entry->rigid) world_->removeRigidBody(entry->rigid.get());
    body.entry_ = nullptr;
    std::erase(bodyOrder_, entry);
    std::erase(staleBoxes_, entry);
    bodies_.erase(it);
    bodyGroups_ = 0;
    for (const PhysicsBodyEntry* other : bodyOrder_) bodyGroups_ |= static_cast<uint32_t>(other->group);
    for (PhysicsColliderEntry* c : colliderOrder_) c->needsResolve = true;
    structureDirty_ = true;
}

void PhysicsWorld::AddVehicle(PhysicsVehicleEntry& vehicle) {
    if (std::find(vehicles_.begin(), vehicles_.end(), &vehicle) == vehicles_.end()) vehicles_.push_back(&vehicle);
    if (vehicle.vehicle) world_->addAction(vehicle.vehicle.get());
}

void PhysicsWorld::RemoveVehicle(PhysicsVehicleEntry& vehicle) {
    if (vehicle.vehicle) world_->removeAction(vehicle.vehicle.get());
    vehicle.vehicle.reset();
    vehicle.raycaster.reset();
    vehicle.world = nullptr;
    vehicle.body = nullptr;
    std::erase(vehicles_, &vehicle);
}

// ---- shapes -------------------------------------------------------------------------------------

void PhysicsWorld::BuildShape(PhysicsColliderEntry& entry) {
    PhysicsCollider& c = *entry.collider;
    const Vector3 scale = c.transform().lossyScale();
    const Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    const std::string& name = c.name();
    entry.shape.reset();
    entry.innerShape.reset();
    entry.meshArray.reset();
    if (!Finite(scale) || MaxAbs(scale) <= 0) {
        Log::ErrorFormat(LOG, "{0}: the object's scale is zero or not finite; its collider is left out", name);
        return;
    }
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        const Vector3 half = Vector3::Scale(box->size, absScale) * 0.5f;
        if (!Finite(half) || half.x <= 0 || half.y <= 0 || half.z <= 0) {
            Log::ErrorFormat(LOG, "{0}: BoxCollider size must be positive and finite; the collider is left out", name);
            return;
        }
        entry.shape = std::make_unique<btBoxShape>(ToBt(half));
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        const float r = sphere->radius * MaxAbs(absScale);
        if (!std::isfinite(r) || r <= 0) {
            Log::ErrorFormat(LOG, "{0}: SphereCollider radius must be positive and finite; the collider is left out", name);
            return;
        }
        entry.shape = std::make_unique<btSphereShape>(r);
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
        const float r = capsule->radius * MaxAbs(absScale);
        const float h = capsule->height * MaxAbs(absScale);
        if (!std::isfinite(r) || !std::isfinite(h) || r <= 0 || h <= 0) {
            Log::ErrorFormat(LOG, "{0}: CapsuleCollider radius and height must be positive and finite; the collider is left out", name);
            return;
        }
        const float cylinder = std::max(0.0f, h - 2 * r);
        switch (capsule->direction) {
            case 0: entry.shape = std::make_unique<btCapsuleShapeX>(r, cylinder); break;
            case 2: entry.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder); break;
            default: entry.shape = std::make_unique<btCapsuleShape>(r, cylinder); break;
        }
    } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(&c)) {
        const Mesh* mesh = meshCollider->sharedMesh.get();
        if (!mesh || mesh->indices.size() < 3 || mesh->positions.empty()) {
            Log::ErrorFormat(LOG, "{0}: MeshCollider has no mesh or an empty one; the collider is left out", name);
            return;
        }
        const std::string problem = mesh->Validate();
        if (!problem.empty()) {
            Log::ErrorFormat(LOG, "{0}: MeshCollider mesh is broken ({1}); the collider is left out", name, problem);
            return;
        }
        entry.meshVertices.clear();
        entry.meshVertices.reserve(mesh->positions.size() * 3);
        for (Vector3 p : mesh->positions) {
            const Vector3 s = Vector3::Scale(p, scale);
            if (!Finite(s)) {
                Log::ErrorFormat(LOG, "{0}: MeshCollider mesh has a point that is not finite; the collider is left out", name);
                return;
            }
            entry.meshVertices.insert(entry.meshVertices.end(), {s.x, s.y, s.z});
        }
        entry.meshIndices.assign(mesh->indices.begin(), mesh->indices.end());
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(entry.meshIndices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(entry.meshIndices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(mesh->positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(entry.meshVertices.data());
        part.m_vertexStride = 3 * sizeof(float);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        entry.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        entry.meshArray->addIndexedMesh(part, PHY_INTEGER);
        entry.shape = std::make_unique<btBvhTriangleMeshShape>(entry.meshArray.get(), true, true);
    } else {
        Log::ErrorFormat(LOG, "{0}: unknown collider kind; left out", name);
    }
}

void PhysicsWorld::ResolveOwners() {
    seenLayers_ = 0;
    collidersSeenLayers_ = 0;
    for (PhysicsColliderEntry* entry : colliderOrder_) {
        if (!entry->needsResolve) continue;
        entry->needsResolve = false;
        PhysicsCollider& c = *entry->collider;
        if (!entry->shape) BuildShape(*entry);
        // The owner: the nearest body in the world on this object or a parent.
        PhysicsBodyEntry* owner = nullptr;
        for (Transform* t = &c.transform(); t && !owner; t = t->parent()) {
            for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
                if (rb->entry_ && rb->entry_->world == this) {
                    owner = rb->entry_;
                    break;
                }
        }
        if (c.isTrigger) owner = nullptr;  // triggers are their own objects that follow the Transform
        if (owner && dynamic_cast<MeshCollider*>(&c)) {
            Log::ErrorFormat(LOG, "{0}: a MeshCollider cannot move with a Rigidbody; it is left out", c.name());
            owner = nullptr;
            entry->shape.reset();
        }
        if (owner != entry->owner) {
            if (entry->owner) {
                if (entry->owner->compound && entry->shape) entry->owner->compound->removeChildShape(entry->shape.get());
                std::erase(entry->owner->children, entry);
                entry->owner->shapeDirty = true;
            }
            entry->owner = owner;
        }
        RemoveOwnObject(*entry);
        if (owner) {
            if (std::find(owner->children.begin(), owner->children.end(), entry) == owner->children.end()) {
                owner->children.push_back(entry);
                // Children in entry order, so a rebuilt compound is the same compound.
                std::sort(owner->children.begin(), owner->children.end(),
                          [](auto* x, auto* y) { return x->serial < y->serial; });
            }
            owner->shapeDirty = true;
        } else if (entry->shape) {
            PlaceOwnObject(*entry, true);
        }
    }
}

void PhysicsWorld::PlaceOwnObject(PhysicsColliderEntry& entry, bool add) {
    seenLayers_ = 0;
    PhysicsCollider& c = *entry.collider;
    const Transform& t = c.transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    btTransform pose(ToBt(rotation), ToBt(t.TransformPoint(c.center)));
    if (add) {
        entry.object = std::make_unique<btCollisionObject>();
        entry.object->setCollisionShape(entry.shape.get());
        entry.object->setUserPointer(&entry);
        entry.object->setUserIndex(static_cast<int>(PhysicsOwner::Collider));
        entry.object->setFriction(c.friction);
        entry.object->setRestitution(c.bounciness);
        // A trigger that moves with a body counts as moving (it meets static colliders too);
        // every other own object is static.
        int flags = entry.object->getCollisionFlags();
        const bool moving = c.isTrigger && AttachedRigidbody(c) != nullptr;
        flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        entry.object->setCollisionFlags(flags);
        entry.object->setWorldTransform(pose);
        const int layer = c.gameObject().layer();
        entry.group = static_cast<int>(1u << layer);
        entry.mask = Physics::CollisionMaskOf(layer);
        world_->addCollisionObject(entry.object.get(), entry.group, entry.mask);
        collidersSeenLayers_ = 0;
        if (!entry.watching) {
            entry.transform->AddWatcher();
            entry.watching = true;
        }
    } else {
        entry.object->setWorldTransform(pose);
        world_->updateSingleAabb(entry.object.get());
    }
    entry.lastPosition = position;
    entry.lastRotation = rotation;
}

void PhysicsWorld::RemoveOwnObject(PhysicsColliderEntry& entry) {
    seenLayers_ = 0;
    collidersSeenLayers_ = 0;
    if (entry.watching) {
        entry.transform->RemoveWatcher();
        entry.watching = false;
    }
    if (!entry.object) return;
    world_->removeCollisionObject(entry.object.get());
    entry.object.reset();
}

void PhysicsWorld::RebuildBody(PhysicsBodyEntry& entry) {
    seenLayers_ = 0;
    queryBodiesValid_ = false;
    entry.shapeDirty = false;
    entry.staleBoxKnown = false;
    Rigidbody& rb = *entry.body;
    const Transform& t = rb.transform();
    const Vector3 objectPosition = t.position();
    const Quaternion objectRotation = t.rotation();
    Vector3 com = rb.centerOfMass;
    if (!Finite(com)) {
        Log::ErrorFormat(LOG, "{0}: centerOfMass is not finite; the object's origin is used", rb.name());
        com = {};
    }
    entry.centerOfMass = com;
    const Vector3 comWorld = t.TransformPoint(com);
    const btTransform bodyPose(ToBt(objectRotation), ToBt(comWorld));
    const btTransform bodyInverse = bodyPose.inverse();

    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (entry.rigid) {
        linear = entry.rigid->getLinearVelocity();
        angular = entry.rigid->getAngularVelocity();
        world_->removeRigidBody(entry.rigid.get());
    }
    entry.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(entry.children.size()));
    float friction = 0.6f, restitution = 0.0f;
    bool first = true;
    for (PhysicsColliderEntry* child : entry.children) {
        PhysicsCollider& c = *child->collider;
        if (!child->shape) continue;
        const Transform& ct = c.transform();
        const btTransform childWorld(ToBt(ct.rotation()), ToBt(ct.TransformPoint(c.center)));
        child->childIndex = entry.compound->getNumChildShapes();
        entry.compound->addChildShape(bodyInverse * childWorld, child->shape.get());
        if (first) {
            friction = c.friction;
            restitution = c.bounciness;
            first = false;
        }
    }
    // Child indices follow the compound; a child without a shape is not in it.
    std::vector<PhysicsColliderEntry*> inCompound;
    for (PhysicsColliderEntry* child : entry.children)
        if (child->shape) inCompound.push_back(child);
    entry.children = inCompound;

    float mass = rb.mass;
    if (!(mass > 0) || !std::isfinite(mass)) mass = 1.0f;  // logged by ApplyBodyValues
    btCollisionShape* shape = entry.compound.get();
    if (entry.compound->getNumChildShapes() == 0) {
        if (!entry.emptyShape) entry.emptyShape = std::make_unique<btEmptyShape>();
        shape = entry.emptyShape.get();
    }
    btVector3 inertia(0, 0, 0);
    entry.kinematic = rb.isKinematic;
    const float bodyMass = entry.kinematic ? 0.0f : mass;
    if (!entry.kinematic) {
        if (shape == entry.compound.get()) entry.compound->calculateLocalInertia(mass, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a small ball's worth, no collider to say more
    }
    if (!entry.rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(bodyMass, nullptr, shape, inertia);
        entry.rigid = std::make_unique<btRigidBody>(info);
        entry.rigid->setUserPointer(&entry);
        entry.rigid->setUserIndex(static_cast<int>(PhysicsOwner::Body));
    } else {
        entry.rigid->setCollisionShape(shape);
        entry.rigid->setMassProps(bodyMass, inertia);
    }
    entry.rigid->setWorldTransform(bodyPose);
    entry.rigid->setInterpolationWorldTransform(bodyPose);
    entry.rigid->setFriction(friction);
    entry.rigid->setRestitution(restitution);
    int flags = entry.rigid->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (entry.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    entry.rigid->setCollisionFlags(flags);
    if (entry.kinematic) entry.rigid->setActivationState(DISABLE_DEACTIVATION);
    else if (entry.rigid->getActivationState() != DISABLE_DEACTIVATION) entry.rigid->forceActivationState(ACTIVE_TAG);
    if (!entry.kinematic) {
        entry.rigid->setLinearVelocity(linear);
        entry.rigid->setAngularVelocity(angular);
    }
    const int layer = rb.gameObject().layer();
    if (entry.group == 0) {
        entry.group = static_cast<int>(1u << layer);
        entry.mask = Physics::CollisionMaskOf(layer);
    }
    world_->addRigidBody(entry.rigid.get(), entry.group, entry.mask);
    bodyGroups_ |= static_cast<uint32_t>(entry.group);
    entry.builtMass = std::nanf("");  // values applied below, whatever they are
    ApplyBodyValues(entry);
    entry.previousPosition = entry.currentPosition = objectPosition;
    entry.previousRotation = entry.currentRotation = objectRotation;
    entry.writtenPosition = objectPosition;
    entry.writtenRotation = objectRotation;
    entry.written = true;
}

void PhysicsWorld::ApplyBodyValues(PhysicsBodyEntry& entry) {
    Rigidbody& rb = *entry.body;
    const bool same = (rb.mass == entry.builtMass) && rb.drag == entry.builtDrag && rb.angularDrag == entry.builtAngularDrag &&
                      rb.freezeRotation == entry.builtFreeze && rb.useGravity == entry.builtGravity;
    if (same) return;
    if (rb.mass != entry.builtMass && !(std::isnan(rb.mass) && std::isnan(entry.builtMass))) {
        float mass = rb.mass;
        if (!(mass > 0) || !std::isfinite(mass)) {
            Log::ErrorFormat(LOG, "{0}: Rigidbody mass must be positive and finite; 1 is used", rb.name());
            mass = 1.0f;
        }
        if (!entry.kinematic) {
            btVector3 inertia(0, 0, 0);
            if (entry.compound && entry.compound->getNumChildShapes() > 0) entry.compound->calculateLocalInertia(mass, inertia);
            else inertia = btVector3(1, 1, 1) * (0.1f * mass);
            entry.rigid->setMassProps(mass, inertia);
            entry.rigid->updateInertiaTensor();
        }
    }
    entry.builtMass = rb.mass;
    entry.builtDrag = rb.drag;
    entry.builtAngularDrag = rb.angularDrag;
    entry.builtFreeze = rb.freezeRotation;
    entry.builtGravity = rb.useGravity;
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    entry.rigid->setDamping(unit(rb.drag), unit(rb.angularDrag));
    entry.rigid->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    entry.rigid->setGravity(rb.useGravity ? world_->getGravity() : btVector3(0, 0, 0));
}

void PhysicsWorld::SetKinematic(PhysicsBodyEntry& entry, bool kinematic) {
    seenLayers_ = 0;
    queryBodiesValid_ = false;
    // A body not built yet is built with the flag.
    if (!entry.rigid || entry.kinematic == kinematic) {
        entry.body->isKinematic = kinematic;
        return;
    }
    entry.body->isKinematic = kinematic;
    // Out of the world and back in with the group and mask it had.
    world_->removeRigidBody(entry.rigid.get());
    entry.kinematic = kinematic;
    float mass = entry.body->mass;
    if (!(mass > 0) || !std::isfinite(mass)) mass = 1.0f;
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (entry.compound && entry.compound->getNumChildShapes() > 0) entry.compound->calculateLocalInertia(mass, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
    entry.rigid->setMassProps(kinematic ? 0.0f : mass, inertia);
    int flags = entry.rigid->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    entry.rigid->setCollisionFlags(flags);
    if (kinematic) {
        entry.rigid->setActivationState(DISABLE_DEACTIVATION);
    } else {
        entry.rigid->forceActivationState(ACTIVE_TAG);
        entry.rigid->activate(true);
    }
    entry.rigid->updateInertiaTensor();
    world_->addRigidBody(entry.rigid.get(), entry.group, entry.mask);
    if (!entry.body->useGravity) entry.rigid->setGravity(btVector3(0, 0, 0));
    else entry.rigid->setGravity(world_->getGravity());
}

// ---- stepping -----------------------------------------------------------------------------------

void PhysicsWorld::WriteTransform(PhysicsBodyEntry& entry, Vector3 position, Quaternion rotation) {
    seenLayers_ = 0;
    Transform& t = entry.body->transform();
    t.SetPositionAndRotation(position, rotation);
    // Read back: a parent's transform may round the values.
    entry.writtenPosition = t.position();
    entry.writtenRotation = t.rotation();
    entry.written = true;
    // What the physics wrote is what a look would find: seen.
    entry.seenChanges = t.changeCount();
    entry.seen = true;
}

void PhysicsWorld::TakeUpMove(PhysicsBodyEntry& entry, bool beforeStep) {
    const Transform& t = *entry.transform;
    // The change count moves with every change of the world placement: while it reads the same,
    // the Transform is as last seen (or as the physics wrote it) and there is nothing to compare.
    if (entry.written && entry.seen && t.changeCount() == entry.seenChanges) return;
    entry.seenChanges = t.changeCount();
    entry.seen = true;
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    if (entry.written && position == entry.writtenPosition && rotation == entry.writtenRotation) return;
    if (!Finite(position) || !Finite(rotation)) {
        Log::ErrorFormat(LOG, "{0}: the Transform was set to a value that is not finite; the body stays", entry.body->name());
        WriteTransform(entry, entry.currentPosition, entry.currentRotation);
        return;
    }
    // Moved by code: a kinematic body moves there within the next step (Bullet derives its
    // velocity from the move); any other body jumps there.
    const btTransform pose(ToBt(rotation), ToBt(t.TransformPoint(entry.centerOfMass)));
    entry.rigid->setWorldTransform(pose);
    queryBodiesValid_ = false;
    if (!entry.kinematic) {
        entry.rigid->setInterpolationWorldTransform(pose);
        entry.rigid->activate(true);
        entry.previousPosition = position;
        entry.previousRotation = rotation;
    }
    entry.currentPosition = position;
    entry.currentRotation = rotation;
    entry.writtenPosition = position;
    entry.writtenRotation = rotation;
    entry.written = true;
    // The box in the broadphase waits: the step brings up every box, and a query first brings up
    // the boxes of the moved bodies it may meet. Cars moved along their lanes every frame would
    // otherwise be re-filed in the broadphase at every query.
    entry.staleBoxKnown = false;
    if (!beforeStep && !entry.aabbStale) {
        entry.aabbStale = true;
        staleBoxes_.push_back(&entry);
    }
}

void PhysicsWorld::Look(bool beforeStep, uint32_t layers, bool values) {
    if (structureDirty_) {
        structureDirty_ = false;
        ResolveOwners();
    }
    for (PhysicsBodyEntry* entry : bodyOrder_)
        if (entry->shapeDirty || !entry->rigid) RebuildBody(*entry);
    // After looks that covered these layers, while no transform anywhere has moved and nothing
    // here changed the entries, every body and collider on them is as last seen: nothing to
    // compare. What the looks since the last change saw, this one included, stands until then.
    const bool unchanged = Transform::AnyChangeCount() == placementsAt_;
    bool look = !unchanged || (layers & ~seenLayers_) != 0;
    const uint32_t seenBefore = unchanged ? seenLayers_ : 0;
    seenLayers_ = seenBefore | layers;  // cleared again by anything below that changes an entry
    if ((layers & bodyGroups_) != 0) {
        for (PhysicsBodyEntry* entry : bodyOrder_) {
            // A body off these layers waits, with all it has pending, for a look that covers it.
            if ((static_cast<uint32_t>(entry->group) & layers) == 0) continue;
            if (entry->body->isKinematic != entry->kinematic) SetKinematic(*entry, entry->body->isKinematic);
            if (values) ApplyBodyValues(*entry);
            if (seenLayers_ == 0) look = true;
            if (!look) continue;
            TakeUpMove(*entry, beforeStep);
        }
    }
    if (!look) return;
    // Static colliders and triggers follow their Transforms; while none of their watched
    // Transforms has changed since looks that covered these layers, there is nothing to compare.
    const bool collidersUnchanged = Transform::WatchedChangeCount() == collidersAt_;
    if (!collidersUnchanged || (layers & ~collidersSeenLayers_) != 0) {
        for (PhysicsColliderEntry* entry : colliderOrder_) {
            if (!entry->object || (static_cast<uint32_t>(entry->group) & layers) == 0) continue;
            const Transform& t = *entry->transform;
            if (entry->seen && t.changeCount() == entry->seenChanges) continue;
            entry->seenChanges = t.changeCount();
            entry->seen = true;
            if (t.position() == entry->lastPosition && t.rotation() == entry->lastRotation) continue;
            PlaceOwnObject(*entry, false);
        }
        collidersSeenLayers_ = (collidersUnchanged ? collidersSeenLayers_ : 0) | layers;
        collidersAt_ = Transform::WatchedChangeCount();
    }
    placementsAt_ = Transform::AnyChangeCount();
}

btQuaternion PhysicsWorld::CheckFinite(PhysicsBodyEntry& entry) {
    seenLayers_ = 0;
    const btTransform& pose = entry.rigid->getWorldTransform();
    const btQuaternion rotation = pose.getRotation();
    if (Finite(pose.getOrigin()) && Finite(entry.rigid->getLinearVelocity()) &&
        Finite(entry.rigid->getAngularVelocity()) && std::isfinite(rotation.w()))
        return rotation;
    Log::ErrorFormat(LOG, "{0}: the body's state turned non-finite; it is put back at its last pose at rest",
                     entry.body->name());
    const Vector3 comWorld = entry.currentPosition + entry.currentRotation * Vector3::Scale(entry.centerOfMass, entry.body->transform().lossyScale());
    const btTransform back(ToBt(entry.currentRotation), ToBt(comWorld));
    entry.rigid->setWorldTransform(back);
    entry.rigid->setInterpolationWorldTransform(back);
    entry.rigid->setLinearVelocity(btVector3(0, 0, 0));
    entry.rigid->setAngularVelocity(btVector3(0, 0, 0));
    entry.rigid->clearForces();
    return entry.rigid->getWorldTransform().getRotation();
}

void PhysicsWorld::CurrentBox(PhysicsBodyEntry& entry, btVector3& min, btVector3& max) {
    if (!entry.staleBoxKnown) {
        entry.rigid->getCollisionShape()->getAabb(entry.rigid->getWorldTransform(), entry.staleMin, entry.staleMax);
        // As the broadphase files it: widened by the contact threshold.
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        entry.staleMin -= threshold;
        entry.staleMax += threshold;
        entry.staleBoxKnown = true;
    }
    min = entry.staleMin;
    max = entry.staleMax;
}

const std::vector<PhysicsWorld::QueryBody>& PhysicsWorld::QueryBodies() {
    if (queryBodiesValid_) return queryBodies_;
    queryBodies_.clear();
    for (PhysicsBodyEntry* entry : bodyOrder_) {
        btRigidBody* rigid = entry->rigid.get();
        auto* proxy = rigid ? static_cast<btDbvtProxy*>(rigid->getBroadphaseHandle()) : nullptr;
        if (!proxy || !proxy->leaf) continue;
        QueryBody b;
        // The broadphase's box (which may be wider than the body's bounds of the moment), or for
        // a body moved since the last step its box at its place now.
        if (entry->aabbStale) {
            CurrentBox(*entry, b.min, b.max);
        } else {
            b.min = proxy->leaf->volume.Mins();
            b.max = proxy->leaf->volume.Maxs();
        }
        b.entry = entry;
        b.body = entry->body;
        b.group = proxy->m_collisionFilterGroup;
        b.noContact = (rigid->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        queryBodies_.push_back(b);
    }
    queryBodiesValid_ = true;
    return queryBodies_;
}

void PhysicsWorld::RefreshBoxesFor(const btVector3& min, const btVector3& max, int layerMask) {
    std::erase_if(staleBoxes_, [&](PhysicsBodyEntry* entry) {
        if (!entry->rigid) {
            entry->aabbStale = false;
            return true;
        }
        // Its broadphase group (the body is filed with it).
        if ((entry->group & layerMask) == 0) return false;
        btVector3 boxMin, boxMax;
        CurrentBox(*entry, boxMin, boxMax);
        if (!TestAabbAgainstAabb2(boxMin, boxMax, min, max)) return false;
        world_->updateSingleAabb(entry->rigid.get());
        entry->aabbStale = false;
        return true;
    });
}

void PhysicsWorld::Step(float dt) {
    seenLayers_ = 0;
    Sync(true);
    // A step brings up every body's box.
    if (dt > 0) {
        for (PhysicsBodyEntry* entry : staleBoxes_) entry->aabbStale = false;
        staleBoxes_.clear();
    }
    world_->stepSimulation(dt, 0);
    stepped_ = true;
    queryBodiesValid_ = false;
    for (PhysicsBodyEntry* entry : bodyOrder_) {
        if (entry->kinematic || !entry->rigid) continue;
        const Quaternion rotation = FromBt(CheckFinite(*entry));
        const btTransform& pose = entry->rigid->getWorldTransform();
        const Vector3 comOffset = rotation * Vector3::Scale(entry->centerOfMass, entry->body->transform().lossyScale());
        entry->previousPosition = entry->currentPosition;
        entry->previousRotation = entry->currentRotation;
        entry->currentPosition = FromBt(pose.getOrigin()) - comOffset;
        entry->currentRotation = rotation;
        if (!entry->body->interpolate) WriteTransform(*entry, entry->currentPosition, entry->currentRotation);
    }
    stepPairs_.clear();
    ReadPairs(stepPairs_);
}

void PhysicsWorld::Interpolate(float alpha) {
    seenLayers_ = 0;
    for (PhysicsBodyEntry* entry : bodyOrder_) {
        if (entry->kinematic || !entry->rigid || !entry->body->interpolate) continue;
        // A move by code since the body was last written (a look on other layers left it
        // pending) is taken up first, as a look would: the blend then starts where it was moved.
        TakeUpMove(*entry, false);
        const Vector3 p = Vector3::LerpUnclamped(entry->previousPosition, entry->currentPosition, alpha);
        // The normalised blend turns along the same arc as a spherical one, only not at an even
        // rate; over the little a body turns in one step the two differ by far less than a
        // pixel, and the blend costs no trigonometry.
        const Quaternion r = Quaternion::Lerp(entry->previousRotation, entry->currentRotation, alpha);
        WriteTransform(*entry, p, r);
    }
}

void PhysicsWorld::ReadPairs(std::vector<PhysicsPair>& pairs) {
    // The touching points by pair first; the first point of each pair (in manifold order) stands
    // for it, the way the manifolds list them.
    pairPoints_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            if (point.getDistance() > 0.0f) continue;  // near, not touching
            PhysicsColliderEntry* c0 = ColliderOf(m->getBody0(), point.m_index0);
            PhysicsColliderEntry* c1 = ColliderOf(m->getBody1(), point.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            pairPoints_.push_back({std::minmax(c0->serial, c1->serial), i, p});
        }
    }
    // By key, and within a key in manifold order (a total order: no buffer, the same each run).
    std::sort(pairPoints_.begin(), pairPoints_.end(), [](const PairPoint& x, const PairPoint& y) {
        return std::tie(x.key, x.manifold, x.point) < std::tie(y.key, y.manifold, y.point);
    });
    pairs.clear();
    for (size_t k = 0; k < pairPoints_.size(); ++k) {
        if (k > 0 && pairPoints_[k].key == pairPoints_[k - 1].key) continue;
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(pairPoints_[k].manifold);
        const btManifoldPoint& point = m->getContactPoint(pairPoints_[k].point);
        PhysicsColliderEntry* c0 = ColliderOf(m->getBody0(), point.m_index0);
        PhysicsColliderEntry* c1 = ColliderOf(m->getBody1(), point.m_index1);
        const bool swap = c0->serial > c1->serial;
        PhysicsPair pair;
        pair.key = pairPoints_[k].key;
        pair.a = swap ? c1 : c0;
        pair.b = swap ? c0 : c1;
        pair.trigger = pair.a->collider->isTrigger || pair.b->collider->isTrigger;
        // The manifold's normal points from body1 to body0.
        const Vector3 normalOn0 = FromBt(point.m_normalWorldOnB);
        pair.normal = swap ? normalOn0 * -1.0f : normalOn0;
        pair.point = FromBt(swap ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
        pair.separation = point.getDistance();
        auto velocityAt = [&](const btCollisionObject* o, const btVector3& at) {
            const btRigidBody* body = btRigidBody::upcast(o);
            if (!body) return btVector3(0, 0, 0);
            return body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition());
        };
        const btVector3 at = swap ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
        const btVector3 v0 = velocityAt(m->getBody0(), at);
        const btVector3 v1 = velocityAt(m->getBody1(), at);
        pair.relativeVelocity = FromBt(swap ? v1 - v0 : v0 - v1);
        pairs.push_back(pair);
    }
}

void PhysicsWorld::DispatchContacts() {
    if (!stepped_) return;
    stepped_ = false;
    dispatching_ = true;
    // Enters and stays from this step's pairs, exits for last step's pairs that are gone. The
    // lists are built first: a receiver may destroy or deactivate anything.
    struct Event {
        enum Kind { Enter, Stay, Exit } kind;
        PhysicsPair pair;
        PhysicsCollider* ca;  // the colliders as they were when the list was made: a receiver may
        PhysicsCollider* cb;  // take one out of the world, and its entry with it
    };
    std::vector<Event> events;
    events.reserve(stepPairs_.size() + pairs_.size());
    // Both lists are sorted by key: each is walked once beside the other.
    nextPairs_.clear();
    size_t before = 0;
    for (const PhysicsPair& pair : stepPairs_) {
        if (!pair.a->collider->Alive() || !pair.b->collider->Alive()) continue;
        while (before < pairs_.size() && pairs_[before].key < pair.key) ++before;
        const bool stays = before < pairs_.size() && pairs_[before].key == pair.key;
        events.push_back({stays ? Event::Stay : Event::Enter, pair, pair.a->collider, pair.b->collider});
        nextPairs_.push_back(pair);
    }
    size_t next = 0;
    for (const PhysicsPair& pair : pairs_) {
        while (next < nextPairs_.size() && nextPairs_[next].key < pair.key) ++next;
        if (next < nextPairs_.size() && nextPairs_[next].key == pair.key) continue;
        events.push_back({Event::Exit, pair, pair.a->collider, pair.b->collider});
    }
    pairs_.swap(nextPairs_);

    // An event whose collider left the world in the meantime (its exits went out as it left) is
    // dropped; entries are only looked at once they are known to be still here.
    // Every entry of a pair is in the world as the lists are made (an entry that leaves takes
    // its pairs along): while none has left since, all still are.
    const uint64_t removalsBefore = colliderRemovals_;
    auto stillHere = [&](PhysicsColliderEntry* entry, PhysicsCollider* collider) {
        if (colliderRemovals_ == removalsBefore) return true;
        auto it = colliders_.find(collider);
        return it != colliders_.end() && it->second.get() == entry;
    };
    for (const Event& e : events) {
        PhysicsCollider* ca = e.ca;
        PhysicsCollider* cb = e.cb;
        if (!stillHere(e.pair.a, ca) || !stillHere(e.pair.b, cb)) continue;
        if (e.kind != Event::Exit && (!ca->Alive() || !cb->Alive())) continue;
        const ContactHook hook =
            e.pair.trigger ? (e.kind == Event::Enter  ? ContactHook::TriggerEnter
                              : e.kind == Event::Stay ? ContactHook::TriggerStay
                                                      : ContactHook::TriggerExit)
                           : (e.kind == Event::Enter  ? ContactHook::CollisionEnter
                              : e.kind == Event::Stay ? ContactHook::CollisionStay
                                                      : ContactHook::CollisionExit);
        auto send = [&](Collider& self, Collider& other, Vector3 normal, Vector3 relative) {
            // The collider's object, and its body's object when that is another one.
            SceneObject* own = &self.gameObject();
            SceneObject* bodyObject = nullptr;
            if (Rigidbody* body = AttachedRigidbody(self); body && &body->gameObject() != own)
                bodyObject = &body->gameObject();
            // Neither has a component that takes the message: nothing to make or tell. (When
            // one has, each object is asked again as it is told: the first one told may add
            // a listener to the second.)
            if (!own->HasContactListener(hook) && !(bodyObject && bodyObject->HasContactListener(hook))) return;
            Ref<SceneObject> objects[2] = {Ref<SceneObject>(own), {}};
            if (bodyObject) objects[1] = Ref<SceneObject>(bodyObject);
            // A trigger is told only the other collider: the collision record is for contacts.
            Collision collision;
            if (!e.pair.trigger)
                collision = Collision{Ref<Collider>(&other), Ref<SceneObject>(&other.gameObject()), relative,
                                      {ContactPoint{e.pair.point, normal, e.pair.separation}}};
            for (auto& o : objects) {
                if (!o) continue;
                if (e.pair.trigger) {
                    if (e.kind == Event::Enter) o->SendTriggerEnter(other);
                    else if (e.kind == Event::Stay) o->SendTriggerStay(other);
                    else o->SendTriggerExit(other);
                } else {
                    if (e.kind == Event::Enter) o->SendCollisionEnter(collision);
                    else if (e.kind == Event::Stay) o->SendCollisionStay(collision);
                    else o->SendCollisionExit(collision);
                }
            }
        };
        // Exits of pairs that vanished in the step are still due when one side died in between.
        if (!stillHere(e.pair.a, ca) || !stillHere(e.pair.b, cb)) continue;
        send(*ca, *cb, e.pair.normal, e.pair.relativeVelocity);
        if (!stillHere(e.pair.a, ca) || !stillHere(e.pair.b, cb)) continue;
        send(*cb, *ca, e.pair.normal * -1.0f, e.pair.relativeVelocity * -1.0f);
    }
    dispatching_ = false;
    DropWorldIfEmpty(this);
}

}  // namespace engine
