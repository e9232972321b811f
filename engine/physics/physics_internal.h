#pragma once
// The physics world on Bullet, shared by the files of engine/physics only (nothing outside this
// folder includes Bullet).

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/collision.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Scene;
class Runtime;
class Rigidbody;
class PhysicsCollider;
class PhysicsWorld;

inline btVector3 ToBt(Vector3 v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quaternion q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }

// What a Bullet collision object stands for (its user pointer).
enum class PhysicsOwner : int { Collider = 1, Body = 2 };

struct PhysicsBodyEntry;

struct PhysicsColliderEntry {
    PhysicsCollider* collider = nullptr;
    PhysicsWorld* world = nullptr;
    uint64_t serial = 0;                      // entry order, for a stable pair order
    std::unique_ptr<btCollisionShape> shape;  // nullptr when the fields give no usable shape
    std::unique_ptr<btCollisionShape> innerShape;  // a scaled mesh's unscaled shape
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    PhysicsBodyEntry* owner = nullptr;        // the body it is a child of (not for triggers)
    int childIndex = -1;                      // in the owner's compound
    std::unique_ptr<btCollisionObject> object;  // a static collider's or a trigger's own object
    int group = 0, mask = 0;
    Vector3 lastPosition{};                   // the Transform when the object was last placed
    Quaternion lastRotation{};
    const Transform* transform = nullptr;     // the collider's own (fixed for its life)
    uint32_t seenChanges = 0;                 // the Transform's change count when last looked at
    bool seen = false;
    bool watching = false;                    // its Transform is watched (while it has an own object)
    bool needsResolve = true;                 // owner to be found again
};

struct PhysicsBodyEntry {
    Rigidbody* body = nullptr;
    PhysicsWorld* world = nullptr;
    uint64_t serial = 0;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> emptyShape;
    std::vector<PhysicsColliderEntry*> children;
    bool shapeDirty = true;
    bool kinematic = false;
    const Transform* transform = nullptr;     // the body's own (fixed for its life)
    uint32_t seenChanges = 0;                 // the Transform's change count when last looked at
    bool seen = false;
    int group = 0, mask = 0;
    Vector3 centerOfMass{};                   // as built
    // The authored values the body was built with; a change is taken up before the next step.
    float builtMass = 0, builtDrag = 0, builtAngularDrag = 0;
    bool builtFreeze = false, builtGravity = true;
    // Poses of the object (not of the centre of mass) after the last two steps, for interpolation.
    Vector3 previousPosition{}, currentPosition{};
    Quaternion previousRotation{}, currentRotation{};
    // What the physics last wrote to the Transform: anything else there is a teleport.
    Vector3 writtenPosition{};
    Quaternion writtenRotation{};
    bool written = false;
    // Moved by code since the last step, with its box in the broadphase not brought up yet (the
    // step brings up every box; a query brings up the boxes it may meet).
    bool aabbStale = false;
    // Its box at its place now, while stale, worked out once per move (queries between two
    // steps ask for it again and again).
    bool staleBoxKnown = false;
    btVector3 staleMin{0, 0, 0}, staleMax{0, 0, 0};
};

struct PhysicsVehicleEntry {
    PhysicsWorld* world = nullptr;
    PhysicsBodyEntry* body = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning tuning;
};

// A trigger or collision pair found in the manifolds of one step. a.serial < b.serial.
struct PhysicsPair {
    std::pair<uint64_t, uint64_t> key{};  // the serials of a and b: pairs are kept in this order
    PhysicsColliderEntry* a = nullptr;
    PhysicsColliderEntry* b = nullptr;
    bool trigger = false;
    Vector3 point{}, normal{};  // normal points from b to a
    float separation = 0;
    Vector3 relativeVelocity{};  // a minus b
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();

    // Compared by address only: a world may outlive its scene until its last entry moves out.
    const Scene* scenePointer() const { return scene_; }
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    bool empty() const { return colliders_.empty() && bodies_.empty(); }

    void AddCollider(PhysicsCollider& collider);
    void RemoveCollider(PhysicsCollider& collider);
    void RefreshCollider(PhysicsCollider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void SetKinematic(PhysicsBodyEntry& entry, bool kinematic);
    void AddVehicle(PhysicsVehicleEntry& vehicle);
    void RemoveVehicle(PhysicsVehicleEntry& vehicle);

    // Every layer, as a mask of query layers or broadphase groups.
    static constexpr uint32_t ALL_LAYERS = ~0u;
    // Takes up structure changes, the bodies' authored values and every Transform moved by code.
    // Before a step the bodies' bounding boxes are left to the step itself (it updates every
    // moving body's).
    void Sync(bool beforeStep = false) { Look(beforeStep, ALL_LAYERS, true); }
    // Sync before a query (a ray, a sweep, an overlap) that can only meet objects on the layers
    // of its mask: takes up the objects of those layers alone, and returns at once while nothing
    // changed an entry and no Transform anywhere has moved since a look covered them all.
    // The objects of other layers stay pending until a look that covers them (the step looks at
    // every layer). Authored body values (mass, drag) change nothing a query finds; the next Sync
    // or step takes them up.
    void SyncForQuery(int layerMask = -1) {
        const uint32_t layers = static_cast<uint32_t>(layerMask);
        if ((layers & ~seenLayers_) == 0 && !structureDirty_ && Transform::AnyChangeCount() == placementsAt_) return;
        Look(false, layers, false);
    }
    // Brings up the broadphase boxes of bodies moved by code whose box at their new place meets
    // the box from min to max and whose layer is in the mask: what a world query there relies on.
    void RefreshBoxesFor(const btVector3& min, const btVector3& max, int layerMask);
    // A body's box at its place now (its broadphase box may still be the one before a move).
    static void CurrentBox(PhysicsBodyEntry& entry, btVector3& min, btVector3& max);

    // The bodies as a query between steps sees them, in world order, side by side in memory: a
    // box holding each body where the world has it (where it is now after a look at every layer,
    // SyncForQuery()), and what the query filters look at. Made on first use after anything moved
    // or changed a body (many queries meet the same state: every car's look-ahead in a step).
    struct QueryBody {
        btVector3 min, max;
        PhysicsBodyEntry* entry;
        const Rigidbody* body;
        int group;         // the broadphase group (the object's layer)
        bool noContact;    // passes through other objects (a trigger)
    };
    const std::vector<QueryBody>& QueryBodies();
    // Hands bodies and colliders whose objects went to another scene to that scene's world.
    void MoveOutsiders();
    void Step(float dt);
    void DispatchContacts();
    void Interpolate(float alpha);

    const std::vector<PhysicsBodyEntry*>& bodies() const { return bodyOrder_; }
    const std::vector<PhysicsColliderEntry*>& colliders() const { return colliderOrder_; }
    const std::vector<PhysicsVehicleEntry*>& vehicles() const { return vehicles_; }
    PhysicsColliderEntry* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool dispatching() const { return dispatching_; }

private:
    void BuildShape(PhysicsColliderEntry& entry);
    void ResolveOwners();
    void RebuildBody(PhysicsBodyEntry& entry);
    void PlaceOwnObject(PhysicsColliderEntry& entry, bool add);
    void RemoveOwnObject(PhysicsColliderEntry& entry);
    // The touching pairs of the last step, one per key (its first contact point), by key.
    void ReadPairs(std::vector<PhysicsPair>& pairs);
    void SendExits(PhysicsColliderEntry& leaving);
    // Puts a body whose state turned non-finite back at its last pose at rest; returns the
    // rotation of its pose (worked out once, for the caller too).
    btQuaternion CheckFinite(PhysicsBodyEntry& entry);
    void ApplyBodyValues(PhysicsBodyEntry& entry);
    void WriteTransform(PhysicsBodyEntry& entry, Vector3 position, Quaternion rotation);
    // Sync of the given layers; with values, the bodies' authored values are taken up too.
    void Look(bool beforeStep, uint32_t layers, bool values);
    // Takes up a body's Transform when code moved it since the physics last wrote or saw it.
    void TakeUpMove(PhysicsBodyEntry& entry, bool beforeStep);

    // Pairs form only between layers the matrix lets collide, and never between two static
    // objects (walls standing on the ground have nothing to tell each other).
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    Scene* scene_;
    PairFilter pairFilter_;
    btDefaultCollisionConfiguration config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::map<PhysicsCollider*, std::unique_ptr<PhysicsColliderEntry>> colliders_;
    std::map<Rigidbody*, std::unique_ptr<PhysicsBodyEntry>> bodies_;
    std::vector<PhysicsColliderEntry*> colliderOrder_;   // entry order
    std::vector<PhysicsBodyEntry*> bodyOrder_;
    std::vector<PhysicsVehicleEntry*> vehicles_;
    std::vector<PhysicsBodyEntry*> staleBoxes_;  // the entries with aabbStale set
    std::vector<QueryBody> queryBodies_;
    bool queryBodiesValid_ = false;  // cleared by anything that moves or changes a body
    // Sorted by key, each key once.
    std::vector<PhysicsPair> pairs_;      // touching after the last step
    std::vector<PhysicsPair> stepPairs_;  // found in the last step
    std::vector<PhysicsPair> nextPairs_;  // scratch of the dispatch
    // Scratch of ReadPairs: where each touching point's pair was found.
    struct PairPoint {
        std::pair<uint64_t, uint64_t> key;
        int manifold, point;
    };
    std::vector<PairPoint> pairPoints_;
    bool stepped_ = false;       // a step ran since the last dispatch
    bool structureDirty_ = true;
    bool dispatching_ = false;
    // The layers whose bodies and colliders the looks since Transform::AnyChangeCount() read
    // placementsAt_ have all seen, while nothing changed an entry (0: look again).
    uint32_t seenLayers_ = 0;
    uint64_t placementsAt_ = 0;
    // The same for the colliders with own objects, against Transform::WatchedChangeCount(): their
    // transforms are watched, so while the count reads collidersAt_ none of them has moved.
    uint32_t collidersSeenLayers_ = 0;
    uint64_t collidersAt_ = 0;
    // The broadphase groups of the bodies (a superset after a body leaves): a query whose layers
    // miss all of them has no body to look at.
    uint32_t bodyGroups_ = 0;
    uint64_t colliderRemovals_ = 0;  // colliders taken out so far
    uint64_t nextSerial_ = 1;
};

// The wheel rays: the closest hit that is neither the car's own body nor a trigger, among the
// layers the car collides with. (The stock raycaster hits triggers lying on the road.)
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, btRigidBody& chassis) : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Closest : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            int mask;
            Closest(const btVector3& f, const btVector3& t, const btCollisionObject* s, int m)
                : ClosestRayResultCallback(f, t), self(s), mask(m) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (object == self) return false;
                if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
                return (proxy->m_collisionFilterGroup & mask) != 0;
            }
        };
        const btBroadphaseProxy* own = chassis_.getBroadphaseHandle();
        Closest ray(from, to, &chassis_, own ? own->m_collisionFilterMask : -1);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btDynamicsWorld& world_;
    btRigidBody& chassis_;
};

// The world of a scene, made on first use.
PhysicsWorld* WorldOf(Scene& scene, bool create);
// Drops a world that has nothing left in it (unless it is delivering events).
void DropWorldIfEmpty(PhysicsWorld* world);
// The worlds of a runtime's scene and persistent scene (at most one each), held without
// allocating: every query and step asks for them.
struct RuntimeWorlds {
    PhysicsWorld* items[2] = {nullptr, nullptr};
    size_t count = 0;
    PhysicsWorld* const* begin() const { return items; }
    PhysicsWorld* const* end() const { return items + count; }
};
RuntimeWorlds WorldsOf(const Runtime& runtime);
// Before a step: bodies and colliders follow their objects into other scenes.
void MoveToTheirScenes();

}  // namespace engine
