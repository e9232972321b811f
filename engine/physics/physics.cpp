/*
 * Answers ray, sphere sweep and overlap queries against the Bullet worlds of a runtime, keeps the
 * table of which layers collide, and advances the worlds by the fixed time step. A query checks
 * its input, syncs the moved objects of a world, gathers hits in a callback struct, and maps the
 * Bullet object and child index back to a collider entry. Results from several worlds are then
 * merged, by distance for the casts. The layer table is one process-wide state, read from the
 * settings file at first use unless ApplySettings has filled it before.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/content/assets.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace engine {

ENGINE_DATA_ASSET(engine::PhysicsSettings);

namespace {
constexpr const char* LOG = "physics";

// Writes a ray's hit on a collider: the point, the normal in world space, the distance, the
// collider and its body.
void SetRayHit(RaycastHit& hit, const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace, btVector3 from,
               btVector3 to, const PhysicsColliderEntry& entry, int triangleIndex) {
    // The fraction runs from 0 at from to 1 at to, so it gives both the point and the distance:
    // 0.25 on a 40 m ray is a hit at 10 m.
    hit.point = FromBt(from.lerp(to, r.m_hitFraction));
    // A normal reported in the object's own frame is turned by the object's rotation; one already
    // in world space must not be turned twice.
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.normal = FromBt(n.normalized());
    hit.distance = (to - from).length() * r.m_hitFraction;
    hit.collider = entry.collider;
    hit.rigidbody = entry.owner ? entry.owner->body : nullptr;
    hit.triangleIndex = triangleIndex;
}

// A ray against a body made of boxes (a compound of box children, as cars are), worked out by
// the slabs of each box in its own frame instead of through Bullet's convex cast, which costs
// many times more. Reports as Bullet's ray test does: the entry into a box, with the face's
// normal, each child by its index, never from a start inside the box. False when the body has
// another shape: the caller then uses Bullet's own test.
bool RayAgainstBoxes(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& ray) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape || shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const int count = compound->getNumChildShapes();
    // The whole compound is checked before any box is tested, so that a false return means nothing
    // has been reported to the callback and the caller can run Bullet's test without duplicates.
    for (int i = 0; i < count; ++i)
        if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    for (int i = 0; i < count; ++i) {
        const auto* box = static_cast<const btBoxShape*>(compound->getChildShape(i));
        const btTransform frame = object.getWorldTransform() * compound->getChildTransform(i);
        // Both ends are moved into the box's frame, where its faces lie at plus and minus half on
        // each axis. The fraction along the segment is the same in both frames, so enter can be
        // reported unchanged.
        const btVector3 start = frame.invXform(from);
        const btVector3 along = frame.invXform(to) - start;
        const btVector3 half = box->getHalfExtentsWithMargin();
        btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
        int face = -1;
        btScalar faceSign = 0;
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            // A ray parallel to this pair of faces would divide by about zero. It misses if it
            // starts outside the slab; otherwise this axis sets no limit on enter or leave.
            if (std::fabs(along[a]) < btScalar(1e-12)) {
                miss = start[a] < -half[a] || start[a] > half[a];
                continue;
            }
            // Fractions at which the ray crosses the two faces of this axis. With half 1, start -5
            // and along 10 they are 0.4 and 0.6; a ray running the other way gives them in
            // reverse, hence the swap.
            btScalar near = (-half[a] - start[a]) / along[a], far = (half[a] - start[a]) / along[a];
            if (near > far) std::swap(near, far);
            // The ray is inside the box only once it is inside the three slabs, so the latest
            // entry counts, and its axis names the face that was hit. The normal points against
            // the ray: travel towards +Z gives -Z.
            if (near > enter) {
                enter = near;
                face = a;
                faceSign = along[a] > 0 ? btScalar(-1) : btScalar(1);
            }
            leave = std::min(leave, far);
            miss = enter > leave;
        }
        // A negative enter means the start is inside the box or past it, and face stays -1 for a
        // ray with no length. The strict comparison drops a box that is only as near as the
        // closest hit so far.
        if (miss || face < 0 || enter < 0 || enter > 1 || !(enter < ray.m_closestHitFraction)) continue;
        btVector3 normal(0, 0, 0);
        normal[face] = faceSign;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        // The child's index travels in the triangle field, which is where the callback looks for
        // it to find the collider.
        info.m_triangleIndex = i;
        btCollisionWorld::LocalRayResult result(&object, &info, frame.getBasis() * normal, enter);
        // The normal has been turned by the child's full world rotation, so it is passed as a
        // world-space one.
        ray.addSingleResult(result, true);
    }
    return true;
}

// Before a world query along a segment (widened by a radius): the moved objects on its layers
// are taken up, and the bodies moved by code that it may meet get their broadphase boxes
// brought up.
void PrepareQuery(PhysicsWorld& world, const btVector3& from, const btVector3& to, float radius, int layerMask) {
    // The box around the segment, taken per component so that the direction does not matter: from
    // (5, 0, 0) to (2, 0, 9) gives min (2, 0, 0) and max (5, 0, 9).
    btVector3 min = from, max = from;
    min.setMin(to);
    max.setMax(to);
    const btVector3 widen(radius, radius, radius);
    world.SyncForQuery(layerMask);
    world.RefreshBoxesFor(min - widen, max + widen, layerMask);
}

// The settings and the collision table derived from them. The table is kept symmetric: the code
// that changes bit b of masks[a] changes bit a of masks[b] too.
struct LayerState {
    bool loaded = false;
    PhysicsSettings settings;
    std::array<uint32_t, LayerMask::LAYER_COUNT> masks{};  // bit b of masks[a]: a collides with b
};

// A local static is built at the first call, so the state exists whenever it is asked for,
// whatever the order in which other statics are initialised.
LayerState& Layers() {
    static LayerState state;
    return state;
}

// Starts from all bits set and clears two for each ignored pair. Ignoring layers 8 and 9 leaves
// masks[8] at 0xFFFFFDFF and masks[9] at 0xFFFFFEFF. The names are set first because the pairs are
// looked up by name; an empty name leaves that layer's name as it was.
void FillMatrix(LayerState& s) {
    s.masks.fill(0xFFFFFFFFu);
    for (size_t i = 0; i < s.settings.layers.size() && i < LayerMask::LAYER_COUNT; ++i)
        if (!s.settings.layers[i].empty()) LayerMask::SetLayerName(static_cast<int>(i), s.settings.layers[i]);
    for (const LayerPair& pair : s.settings.ignoredPairs) {
        const int a = LayerMask::NameToLayer(pair.a);
        const int b = LayerMask::NameToLayer(pair.b);
        // An unknown name gives a negative index, which must not reach the shifts or the array
        // below. Only this pair is skipped.
        if (a < 0 || b < 0) {
            Log::ErrorFormat(LOG, "PhysicsSettings: ignored pair {0} / {1} names an unknown layer", pair.a, pair.b);
            continue;
        }
        s.masks[a] &= ~(1u << b);
        s.masks[b] &= ~(1u << a);
    }
}

LayerState& LoadedLayers() {
    LayerState& s = Layers();
    if (!s.loaded) {
        // Set before the load, so a file that fails to load is reported once and the defaults stay
        // in use, instead of being tried again at the next call.
        s.loaded = true;
        // No settings file: every layer collides with every layer, standard gravity.
        if (std::filesystem::exists(ContentRoot() / "resources" / "PhysicsSettings.json")) {
            std::string error;
            if (auto settings = Assets::TryLoad<PhysicsSettings>("resources/PhysicsSettings", error)) s.settings = *settings;
            else Log::Error(LOG, error);
        }
        // One infinite or NaN component discards the whole gravity vector; the layers and ignored
        // pairs from the file are kept.
        if (!std::isfinite(s.settings.gravity.x) || !std::isfinite(s.settings.gravity.y) || !std::isfinite(s.settings.gravity.z)) {
            Log::Error(LOG, "PhysicsSettings: gravity is not finite; standard gravity is used");
            s.settings.gravity = {0, -9.81f, 0};
        }
        // Runs without a settings file too, since the masks start at zero, which would mean that
        // no layers collide.
        FillMatrix(s);
    }
    return s;
}

// Registers a reset to the unloaded state, after which the next LoadedLayers call reads the
// settings file again.
const ProcessState::Registration relaunch{[] { Layers() = LayerState{}; }};

// Hits that pass the layer mask and the trigger choice; the group and mask of the objects
// themselves do not matter to a query.
bool Accepts(const btCollisionObject* object, int layerMask, bool triggers) {
    // An object without a broadphase proxy has no group to compare with the mask, so it is
    // refused.
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!proxy) return false;
    if ((proxy->m_collisionFilterGroup & layerMask) == 0) return false;
    if (!triggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    // The user index tells what kind of owner an object has; other kinds are refused because hits
    // are mapped back to collider entries.
    return object->getUserIndex() == static_cast<int>(PhysicsOwner::Collider) ||
           object->getUserIndex() == static_cast<int>(PhysicsOwner::Body);
}

// Collects the hits along a ray instead of the closest one. Hits are stored as reported, without
// sorting or removing repeats, so one object can appear more than once; CastAll sorts them.
struct AllRays : btCollisionWorld::RayResultCallback {
    int layerMask;
    bool triggers;
    PhysicsWorld* world;
    btVector3 from, to;
    std::vector<RaycastHit> hits;
    AllRays(PhysicsWorld* w, btVector3 f, btVector3 t, int mask, bool trig)
        : layerMask(mask), triggers(trig), world(w), from(f), to(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // One index with two meanings: on a body's compound it is the child, which selects the
        // collider; on a collider with an object of its own it is the triangle, which goes into
        // the hit. It is -1 when there is no shape information.
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const bool compound = r.m_collisionObject->getUserIndex() == static_cast<int>(PhysicsOwner::Body);
        PhysicsColliderEntry* entry = world->ColliderOf(r.m_collisionObject, compound ? part : -1);
        if (!entry) return m_closestHitFraction;
        RaycastHit hit;
        SetRayHit(hit, r, normalInWorldSpace, from, to, *entry, compound ? -1 : part);
        hits.push_back(hit);
        // Bullet's hasHit() looks at this field, so it is set although the hits are kept in the
        // list.
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep looking
    }
};

std::vector<RaycastHit> CastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    Runtime* runtime = Runtime::Current();
    const float length = direction.Magnitude();
    // Written as negated comparisons so that NaN fails as well. A zero direction, a negative
    // distance or no current runtime gives an empty list.
    if (!runtime || !(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return hits;
    const Vector3 unit = direction / length;
    // An infinite distance would put the end point at infinity and spoil the arithmetic after it,
    // so the reach stops at 1e6.
    const float reach = std::min(maxDistance, 1e6f);
    for (PhysicsWorld* world : WorldsOf(*runtime)) {
        const btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
        PrepareQuery(*world, from, to, 0, mask.value);
        AllRays rays(world, from, to, mask.value, triggers == QueryTriggerInteraction::Collide);
        world->bullet().rayTest(from, to, rays);
        for (auto& hit : rays.hits) hits.push_back(hit);
    }
    // Stable, so hits at equal distance keep the order of the worlds and, within a world, the
    // order in which they were reported.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

// The closest hit on a collider of a rigidbody other than one to pass through. Only a body's
// own object reports a rigidbody (a collider with an object of its own, static or trigger, has
// no owner), so the ray is tested against the bodies alone, not the whole broadphase; which
// bodies is the caller's choice (RaycastOtherBody filters them by layer and trigger first).
struct OtherBodyRay : btCollisionWorld::RayResultCallback {
    const Rigidbody* ignore;
    PhysicsWorld* world;
    btVector3 from, to;
    bool found = false;
    RaycastHit hit;
    OtherBodyRay(PhysicsWorld* w, btVector3 f, btVector3 t, const Rigidbody* skip)
        : ignore(skip), world(w), from(f), to(t) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // The first of equally near hits stands (the bodies are tested in world order).
        if (found && !(r.m_hitFraction < m_closestHitFraction)) return m_closestHitFraction;
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsColliderEntry* entry = world->ColliderOf(r.m_collisionObject, part);
        // Static colliders have no owner and are passed over, as is the ignored body. Returning
        // the fraction unchanged leaves the ray at its length, so a body behind the ignored one
        // can still be hit.
        if (!entry || !entry->owner || !entry->owner->body || entry->owner->body == ignore) return m_closestHitFraction;
        SetRayHit(hit, r, normalInWorldSpace, from, to, *entry, -1);
        found = true;
        m_collisionObject = r.m_collisionObject;
        // Shortens the ray for the tests that follow: RayAgainstBoxes and Bullet both compare
        // against this fraction and skip what lies farther.
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// The closest hit along a ray of a collider in the mask (the first of equally near ones).
struct ClosestRay : btCollisionWorld::RayResultCallback {
    // The filter and ray ends of one query in one world; hit holds a result only once found is
    // true.
    int layerMask;
    bool triggers;
    PhysicsWorld* world;
    btVector3 from, to;
    bool found = false;
    RaycastHit hit;
    ClosestRay(PhysicsWorld* w, btVector3 f, btVector3 t, int mask, bool trig)
        : layerMask(mask), triggers(trig), world(w), from(f), to(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // While found is false the first result is taken whatever its fraction; after that only a
        // strictly nearer one replaces it.
        if (found && !(r.m_hitFraction < m_closestHitFraction)) return m_closestHitFraction;
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const bool compound = r.m_collisionObject->getUserIndex() == static_cast<int>(PhysicsOwner::Body);
        PhysicsColliderEntry* entry = world->ColliderOf(r.m_collisionObject, compound ? part : -1);
        // An object that maps to no collider does not shorten the ray, so it cannot hide a real
        // hit behind it.
        if (!entry) return m_closestHitFraction;
        SetRayHit(hit, r, normalInWorldSpace, from, to, *entry, compound ? -1 : part);
        found = true;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// Gathers the colliders that touch a probe object. Bullet reports contact points, several of which
// can belong to one collider, so a collider is added only if it is not in the list yet.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    int layerMask;
    bool triggers;
    PhysicsWorld* world;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    Overlaps(PhysicsWorld* w, const btCollisionObject* p, int mask, bool trig)
        : layerMask(mask), triggers(trig), world(w), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance means the surfaces are near but still apart, which is not an
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe can come as either object of the pair, so the other object and its child index
        // are picked by comparing with it.
        const bool probeIs0 = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        const int index = probeIs0 ? index1 : index0;
        const bool compound = other->getUserIndex() == static_cast<int>(PhysicsOwner::Body);
        if (PhysicsColliderEntry* entry = world->ColliderOf(other, compound ? index : -1))
            if (std::find(found.begin(), found.end(), entry->collider) == found.end()) found.push_back(entry->collider);
        return 0;
    }
};

}  // namespace

// Keeps the closest hit over the runtime's worlds. On false, hit is left as the caller passed it.
// The direction need not be unit length: (0, 0, 2) and (0, 0, 1) give the same ray and the same
// distances.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    Runtime* runtime = Runtime::Current();
    const float length = direction.Magnitude();
    if (!runtime || !(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return false;
    const Vector3 unit = direction / length;
    const float reach = std::min(maxDistance, 1e6f);
    bool any = false;
    for (PhysicsWorld* world : WorldsOf(*runtime)) {
        const btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
        PrepareQuery(*world, from, to, 0, mask.value);
        ClosestRay ray(world, from, to, mask.value, triggers == QueryTriggerInteraction::Collide);
        world->bullet().rayTest(from, to, ray);
        // Between worlds, as between equal hits, the earlier one stands.
        if (!ray.found || (any && !(ray.hit.distance < hit.distance))) continue;
        hit = ray.hit;
        any = true;
    }
    return any;
}

// Runs the batch form with one ray, by viewing the single origin, hit and flag as spans of length
// 1.
bool Physics::RaycastOtherBody(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                               const Rigidbody* ignore, LayerMask mask, QueryTriggerInteraction triggers) {
    bool found = false;
    RaycastOtherBody(std::span<const Vector3>(&origin, 1), direction, std::span<RaycastHit>(&hit, 1),
                     std::span<bool>(&found, 1), maxDistance, ignore, mask, triggers);
    return found;
}

// Casts parallel rays that share direction and reach, so the sync and the list of bodies are
// worked through once per world for the whole batch. Only as many rays are cast as the shortest
// span holds, and hits[i] is written only where found[i] becomes true.
void Physics::RaycastOtherBody(std::span<const Vector3> origins, Vector3 direction, std::span<RaycastHit> hits,
                               std::span<bool> found, float maxDistance, const Rigidbody* ignore, LayerMask mask,
                               QueryTriggerInteraction triggers) {
    const size_t count = std::min({origins.size(), hits.size(), found.size()});
    // Cleared before the input checks, so an early return leaves a valid answer of no hit for
    // these rays.
    for (size_t i = 0; i < count; ++i) found[i] = false;
    Runtime* runtime = Runtime::Current();
    const float length = direction.Magnitude();
    if (count == 0 || !runtime || !(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) return;
    const Vector3 unit = direction / length;
    const float reach = std::min(maxDistance, 1e6f);
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide;
    for (PhysicsWorld* world : WorldsOf(*runtime)) {
        world->SyncForQuery();
        // Each ray with its closest hit so far (a handful, on the stack unless there are many),
        // and the box around all the rays: a body outside that box meets none of them.
        struct Cast {
            btVector3 from, to;
            OtherBodyRay closest;
        };
        // Optional, because a Cast cannot be built without its ray. Eight fit on the stack; nine
        // or more move the whole batch to the vector.
        std::array<std::optional<Cast>, 8> fixedCasts;
        std::vector<std::optional<Cast>> moreCasts;
        std::optional<Cast>* casts = fixedCasts.data();
        if (count > fixedCasts.size()) {
            moreCasts.resize(count);
            casts = moreCasts.data();
        }
        // Starts inside out, so the first point sets both corners. The minimum must be declared
        // first, as the maximum is made from it.
        btVector3 reachMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), reachMax = -reachMin;
        for (size_t i = 0; i < count; ++i) {
            const btVector3 from = ToBt(origins[i]), to = ToBt(origins[i] + unit * reach);
            casts[i].emplace(Cast{from, to, OtherBodyRay(world, from, to, ignore)});
            reachMin.setMin(from);
            reachMin.setMin(to);
            reachMax.setMax(from);
            reachMax.setMax(to);
        }
        // The broadphase's own test of a box against a ray, on each body's box in it (which may
        // be wider than the body's bounds of the moment; a body moved since the last step is
        // tried at its place now): the bodies the world's ray test would try, without its walk
        // through the static colliders.
        const btVector3 along = ToBt(unit);
        btVector3 inverse;
        unsigned int signs[3];
        for (int a = 0; a < 3; ++a) {
            // The box test multiplies by the inverse direction and uses the sign to pick the
            // nearer face. Along (0.6, 0, -0.8) the signs are 0, 0, 1, and the zero component gets
            // a huge inverse instead of a division by zero.
            inverse[a] = along[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / along[a];
            signs[a] = inverse[a] < 0;
        }
        for (const PhysicsWorld::QueryBody& b : world->QueryBodies()) {
            if (!TestAabbAgainstAabb2(b.min, b.max, reachMin, reachMax)) continue;
            // Bodies of the layers asked for, no triggers unless asked for, and not the ignored one.
            if ((b.group & mask.value) == 0 || (!withTriggers && b.noContact) || !b.body || b.body == ignore) continue;
            btRigidBody* object = b.entry->rigid.get();
            // Minimum first, then maximum: the signs are used as indexes into this pair.
            btVector3 bounds[2] = {b.min, b.max};
            for (size_t i = 0; i < count; ++i) {
                Cast& cast = *casts[i];
                btScalar tmin = 1;
                // The inverse comes from a unit direction, so the limits are distances, not
                // fractions: the ray runs from 0 to reach. A box first met at 12 m is skipped when
                // reach is 10.
                if (!btRayAabb2(cast.from, inverse, signs, bounds, tmin, 0, reach)) continue;
                // True means the boxes were tested, hit or not, so Bullet's slower test is needed
                // only for other shapes.
                if (RayAgainstBoxes(*object, cast.from, cast.to, cast.closest)) continue;
                const btTransform fromPose(btQuaternion::getIdentity(), cast.from);
                const btTransform toPose(btQuaternion::getIdentity(), cast.to);
                btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                                object->getWorldTransform(), cast.closest);
            }
        }
        // Between worlds, as between equal hits, the earlier one stands.
        for (size_t i = 0; i < count; ++i) {
            // found[i] still describes the earlier worlds here, while ray.found belongs to this
            // one. The first world with a hit therefore writes it, and later ones must be strictly
            // nearer.
            const OtherBodyRay& ray = casts[i]->closest;
            if (!ray.found || (found[i] && !(ray.hit.distance < hits[i].distance))) continue;
            hits[i] = ray.hit;
            found[i] = true;
        }
    }
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
    return CastAll(origin, direction, maxDistance, mask, triggers);
}

// The difference serves as the direction and its length as the range: from the origin to (0, 3, 4)
// the ray is 5 long, and the hit distance is measured from start. Two equal points give false.
bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask mask, QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    const float length = d.Magnitude();
    if (!(length > 0)) return false;
    return Raycast(start, d, hit, length, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    Runtime* runtime = Runtime::Current();
    if (!runtime || !(radius > 0) || !std::isfinite(radius)) return found;
    // The probe and its shape live only for this call; the probe is passed to the contact test
    // without being added to a world.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    for (PhysicsWorld* world : WorldsOf(*runtime)) {
        // A segment of no length widened by the radius is the box around the sphere.
        PrepareQuery(*world, ToBt(center), ToBt(center), radius, mask.value);
        Overlaps overlaps(world, &probe, mask.value, triggers == QueryTriggerInteraction::Collide);
        world->bullet().contactTest(&probe, overlaps);
        // In world order (the order colliders entered), so results do not depend on Bullet's pairs.
        for (PhysicsColliderEntry* entry : world->colliders())
            if (std::find(overlaps.found.begin(), overlaps.found.end(), entry->collider) != overlaps.found.end())
                found.push_back(entry->collider);
    }
    return found;
}

// Moves a sphere along the direction and keeps the first contact over the worlds. On false, hit is
// left untouched.
bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction triggers) {
    Runtime* runtime = Runtime::Current();
    const float length = direction.Magnitude();
    if (!runtime || !(radius > 0) || !std::isfinite(radius) || !(length > 0) || !std::isfinite(length)) return false;
    const Vector3 unit = direction / length;
    const float reach = std::min(maxDistance, 1e6f);
    // Bullet's closest-hit callback keeps the object, point and normal but not the child or
    // triangle index, so this one records the index before handing the result on.
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        int layerMask;
        bool triggers;
        int part = -1;
        Sweep(const btVector3& f, const btVector3& t, int m, bool trig)
            : ClosestConvexResultCallback(f, t), layerMask(m), triggers(trig) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };
    bool any = false;
    btSphereShape sphere(radius);
    for (PhysicsWorld* world : WorldsOf(*runtime)) {
        const btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
        PrepareQuery(*world, from, to, radius, mask.value);
        Sweep sweep(from, to, mask.value, triggers == QueryTriggerInteraction::Collide);
        world->bullet().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), sweep);
        if (!sweep.hasHit()) continue;
        const bool compound = sweep.m_hitCollisionObject->getUserIndex() == static_cast<int>(PhysicsOwner::Body);
        PhysicsColliderEntry* entry = world->ColliderOf(sweep.m_hitCollisionObject, compound ? sweep.part : -1);
        if (!entry) continue;
        // How far the sphere's centre has travelled at contact, not the distance from origin to
        // the contact point: fraction 0.2 of a reach of 50 gives 10.
        const float distance = reach * sweep.m_closestHitFraction;
        if (any && distance >= hit.distance) continue;
        any = true;
        hit.point = FromBt(sweep.m_hitPointWorld);
        hit.normal = FromBt(sweep.m_hitNormalWorld.normalized());
        hit.distance = distance;
        hit.collider = entry->collider;
        hit.rigidbody = entry->owner ? entry->owner->body : nullptr;
        hit.triangleIndex = compound ? -1 : sweep.part;
    }
    return any;
}

bool Physics::RaycastFromScreen(const Camera& camera, Vector2 screenPoint, float screenWidth, float screenHeight,
                                RaycastHit& hit, LayerMask mask) {
    const Ray ray = camera.ScreenPointToRay(screenPoint, screenWidth, screenHeight);
    // The far clip plane is the range, so nothing beyond the camera's view depth is picked, and
    // triggers do not block the pick.
    return Raycast(ray, hit, camera.farClipPlane, mask, QueryTriggerInteraction::Ignore);
}

// A cleared bit means ignored. Layers out of range read as not ignored.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || b < 0 || a >= LayerMask::LAYER_COUNT || b >= LayerMask::LAYER_COUNT) return false;
    return ((LoadedLayers().masks[a] >> b) & 1u) == 0;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= LayerMask::LAYER_COUNT || b >= LayerMask::LAYER_COUNT) {
        Log::ErrorFormat(LOG, "IgnoreLayerCollision({0}, {1}): layers are 0..31", a, b);
        return;
    }
    // Loads the settings first if needed; otherwise a later first load would refill the table and
    // undo this change.
    LayerState& s = LoadedLayers();
    if (ignore) {
        s.masks[a] &= ~(1u << b);
        s.masks[b] &= ~(1u << a);
    } else {
        s.masks[a] |= 1u << b;
        s.masks[b] |= 1u << a;
    }
}

// The result is a bit pattern: a layer that collides with every layer gives -1, and a layer out of
// range gives 0, which matches nothing.
int Physics::CollisionMaskOf(int layer) {
    if (layer < 0 || layer >= LayerMask::LAYER_COUNT) return 0;
    return static_cast<int>(LoadedLayers().masks[layer]);
}

// Refers to the shared state, so the contents seen through the reference change when settings are
// applied or reloaded.
const PhysicsSettings& Physics::Settings() { return LoadedLayers().settings; }

void Physics::ApplySettings(const PhysicsSettings& settings) {
    LayerState& s = Layers();
    // Marks the state as loaded without reading the file, so the first query does not replace
    // these settings. Filling the matrix anew also drops earlier IgnoreLayerCollision changes.
    s.loaded = true;
    s.settings = settings;
    FillMatrix(s);
}

// Only empties the state; the file is read at the next call that needs it.
void Physics::ReloadSettings() { Layers() = LayerState{}; }

bool Physics::FilterOf(const Collider& collider, int& group, int& mask) {
    const PhysicsColliderEntry* entry = collider.physicsEntry_;
    if (!entry) return false;
    // A collider that is part of a body's compound has no Bullet object of its own, so the body's
    // filter is the one that applies.
    if (entry->owner) {
        group = entry->owner->group;
        mask = entry->owner->mask;
    } else {
        group = entry->group;
        mask = entry->mask;
    }
    return true;
}

bool Physics::FilterOf(const Rigidbody& body, int& group, int& mask) {
    const PhysicsBodyEntry* entry = body.entry_;
    // Reads the values Bullet holds in the broadphase, so a body without a proxy has none to give;
    // group and mask are then left unwritten.
    if (!entry || !entry->rigid || !entry->rigid->getBroadphaseHandle()) return false;
    group = entry->rigid->getBroadphaseHandle()->m_collisionFilterGroup;
    mask = entry->rigid->getBroadphaseHandle()->m_collisionFilterMask;
    return true;
}

size_t Physics::BodyCount(const Runtime& runtime) {
    size_t count = 0;
    for (PhysicsWorld* world : WorldsOf(runtime)) count += world->bodies().size();
    return count;
}

// Folds position, rotation and both velocities of the bodies into one number for comparing states.
// The order of worlds and bodies counts, and so does the last bit of a float: 0.0 and -0.0 give
// different hashes.
uint64_t Physics::StateHash(const Runtime& runtime) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the bytes of every body's state
    auto mix = [&](const btVector3& v) {
        for (int i = 0; i < 3; ++i) {
            float f = v[i];
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            // Bytes are taken from the low end by shifting, so the result does not depend on the
            // machine's byte order: 1.0f, bits 0x3F800000, goes in as 00, 00, 80, 3F.
            for (int k = 0; k < 4; ++k) {
                hash ^= (bits >> (8 * k)) & 0xFFu;
                hash *= 1099511628211ull;
            }
        }
    };
    for (PhysicsWorld* world : WorldsOf(runtime))
        for (PhysicsBodyEntry* entry : world->bodies()) {
            if (!entry->rigid) continue;
            const btTransform& t = entry->rigid->getWorldTransform();
            mix(t.getOrigin());
            const btQuaternion q = t.getRotation();
            // The four quaternion components go in as two vectors because mix takes three at a
            // time; the two zeros are filler that every body adds alike.
            mix(btVector3(q.x(), q.y(), q.z()));
            mix(btVector3(q.w(), 0, 0));
            mix(entry->rigid->getLinearVelocity());
            mix(entry->rigid->getAngularVelocity());
        }
    return hash;
}

void Physics::Step(Runtime& runtime) {
    const float dt = Time::FixedDeltaTime();
    // Must come before the loop, so that the moves between scenes are done before the worlds are
    // listed and stepped with the same dt.
    MoveToTheirScenes();
    for (PhysicsWorld* world : WorldsOf(runtime)) world->Step(dt);
}

}  // namespace engine
