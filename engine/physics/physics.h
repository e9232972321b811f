#pragma once
// Queries against the physics worlds of the current runtime, and the layer collision matrix.
//
//   engine::RaycastHit hit;
//   if (engine::Physics::Raycast(origin, engine::Vector3::Down(), hit, 10.0f, groundMask)) ...
//   for (engine::Collider* c : engine::Physics::OverlapSphere(center, 3.0f, carMask)) ...
//
// Each scene has its own world (built when its first collider or body wakes, dropped when its
// last one goes, so a restarted scene starts from a fresh world). Queries look at the worlds of
// the current runtime's scenes and see the state of the last step (moved colliders are taken up
// before the query).
//
// Layers: every body is in the group of its layer and collides with the layers its layer's row
// of the matrix allows. The matrix is authored in content/resources/PhysicsSettings.json:
//   {"type": "PhysicsSettings", "fields": {"gravity": {"x": 0, "y": -9.81, "z": 0},
//     "layers": ["Default", "TransparentFX", ...],
//     "ignoredPairs": [{"a": "Car", "b": "Trigger"}]}}

#include <span>
#include <string>
#include <vector>

#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/render/ray.h"

namespace engine {

class Collider;
class Rigidbody;
class Camera;
class Runtime;

enum class QueryTriggerInteraction { Ignore = 0, Collide = 1 };

struct RaycastHit {
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;             // metres from the origin
    Collider* collider = nullptr;   // valid for the calling frame
    Rigidbody* rigidbody = nullptr;
    int triangleIndex = -1;         // for a mesh collider
};

struct LayerPair {
    std::string a;
    std::string b;
    template <class F> void Fields(F&& f) {
        f("a", a);
        f("b", b);
    }
};

struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};
    std::vector<std::string> layers;        // names by index; "" leaves a layer unnamed
    std::vector<LayerPair> ignoredPairs;    // layer names that never collide

    template <class F> void Fields(F&& f) {
        f("gravity", gravity);
        f("layers", layers);
        f("ignoredPairs", ignoredPairs);
    }
};

class Physics {
public:
    Physics() = delete;
    static constexpr float INFINITE_DISTANCE = 1e30f;

    // ---- queries ------------------------------------------------------------------------------
    // The closest hit along the ray within maxDistance, of a collider in the mask.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                        LayerMask mask = LayerMask::Everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                        LayerMask mask = LayerMask::Everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
    }
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = INFINITE_DISTANCE,
                                              LayerMask mask = LayerMask::Everything(),
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // The closest hit along the ray of a collider that belongs to a rigidbody other than ignore
    // (static colliders and ignore's own colliders are passed through): what RaycastAll would
    // give first among such hits, without gathering and sorting the rest.
    static bool RaycastOtherBody(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                                 const Rigidbody* ignore, LayerMask mask = LayerMask::Everything(),
                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // The same for several rays of one direction and reach at once (a car's look-ahead from its
    // corners): the closest hit of ray i into hits[i], and whether there is one into found[i].
    // One pass over the bodies serves every ray. The spans are of one length.
    static void RaycastOtherBody(std::span<const Vector3> origins, Vector3 direction, std::span<RaycastHit> hits,
                                 std::span<bool> found, float maxDistance, const Rigidbody* ignore,
                                 LayerMask mask = LayerMask::Everything(),
                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Whether anything lies between two points (the closest hit from start).
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, LayerMask mask = LayerMask::Everything(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Linecast(Vector3 start, Vector3 end, LayerMask mask = LayerMask::Everything(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        RaycastHit hit;
        return Linecast(start, end, hit, mask, triggers);
    }
    // The colliders touching a sphere, in world order, each once.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = LayerMask::Everything(),
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // The first collider a sphere moving along direction meets.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = INFINITE_DISTANCE, LayerMask mask = LayerMask::Everything(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // What a tap at a screen point (pixels from the bottom-left, on a screen of that size) lands
    // on through the camera: the ray from the camera, cast up to its far plane.
    static bool RaycastFromScreen(const Camera& camera, Vector2 screenPoint, float screenWidth, float screenHeight,
                                  RaycastHit& hit, LayerMask mask = LayerMask::Everything());

    // ---- layers -------------------------------------------------------------------------------
    // Whether bodies of two layers collide (from the settings, then any run-time change).
    static bool GetIgnoreLayerCollision(int a, int b);
    // Applies to worlds made from now on and to bodies that enter a world after the call.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    // The mask of layers a layer collides with.
    static int CollisionMaskOf(int layer);
    // The settings from content (loaded once; defaults when the file is absent).
    static const PhysicsSettings& Settings();
    // Replaces the settings (tests); the layer names and the matrix are taken from them.
    static void ApplySettings(const PhysicsSettings& settings);
    // Forgets the settings and run-time changes: the content file is read again on next use.
    static void ReloadSettings();

    // ---- the world ----------------------------------------------------------------------------
    // The group and mask a collider's object was put in (for checks); false when not in a world.
    static bool FilterOf(const Collider& collider, int& group, int& mask);
    static bool FilterOf(const Rigidbody& body, int& group, int& mask);
    // Bodies in the worlds of a runtime, and a hash of their states (positions, rotations and
    // velocities, bit for bit), in the order they entered.
    static size_t BodyCount(const Runtime& runtime);
    static uint64_t StateHash(const Runtime& runtime);
    // Steps the worlds of a runtime by one fixed step (the runtime calls this; tests rarely).
    static void Step(Runtime& runtime);
};

}  // namespace engine
