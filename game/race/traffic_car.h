#pragma once
// TrafficCar: one car of a level's traffic. It drives its lane through its path follower as a
// kinematic body; when a racer comes near it becomes a free physical body (beside) that racers
// can hit and push, and a racer hitting it meanwhile leaves it crashed. A crashed car goes back
// to its lane only once no racer is near and its spot on the road is clear. Leaving its lane the
// car stops where it is; going back it jumps to its lane at rest (a jump of a kinematic body
// would count as its speed for a step and fling what stands there).
//
// States (beside, crashed):
//   waiting for "GO"  false, false  kinematic, follower disabled
//   following         false, false  kinematic, follower enabled
//   beside            true,  false  free body, follower disabled
//   crashed           true,  true   free body, follower disabled
// The traffic manager moves cars between the states every frame; the car itself only notices
// the hits and runs the back-to-lane check (OutCrash).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "packages/path/path_follower.h"

class TrafficCar : public engine::Component {
public:
    static constexpr int RACER_LAYER = 8;         // racers' bodies: a hit by one crashes the car
    static constexpr int OCCUPIED_MASK = 768;     // layers 8 and 9: racers and traffic
    static constexpr float CRASH_RETRY = 0.5f;    // seconds between two back-to-lane tries

    float radiusCheck = 10.0f;     // metres: a racer closer than this makes the car leave its lane
    float radiusActivate = 15.0f;  // metres: a crashed car waits until no racer is this close
    engine::Ref<path::PathFollower> follower;
    bool beside = false;
    bool crashed = false;

    template <class F> void Fields(F&& f) {
        f("radiusCheck", radiusCheck);
        f("radiusActivate", radiusActivate);
        f("follower", follower);
        f("beside", beside);
        f("crashed", crashed);
    }

    TrafficCar() = default;
    TrafficCar(const TrafficCar& other)
        : engine::Component(other), radiusCheck(other.radiusCheck), radiusActivate(other.radiusActivate),
          follower(other.follower), beside(other.beside), crashed(other.crashed) {}
    ~TrafficCar() override;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // inside: a racer is near, the car is a free body with its follower stopped; else a
    // kinematic body that its follower drives.
    void Distance(bool inside);
    bool InBesideDist(const engine::Vector3& pos) const;
    bool InCrashDist(const engine::Vector3& pos) const;
    // Whether a point lies closer to `at` than radius (squared distances, no root).
    static bool Within(const engine::Vector3& at, const engine::Vector3& point, float radius) {
        return (at - point).SqrMagnitude() < radius * radius;
    }
    // Whether any of the points does; stops at the first.
    static bool AnyWithin(const engine::Vector3& at, const std::vector<engine::Vector3>& points, float radius) {
        for (const engine::Vector3& p : points)
            if (Within(at, p, radius)) return true;
        return false;
    }
    // Tries to put a crashed car back in its lane; a blocked spot is tried again 0.5 s later.
    void OutCrash();
    // Ends the wait between two back-to-lane tries (a delayed call).
    void TimerCheck();

    // How many colliders of other objects (racers, other traffic) take up the road around the
    // path point nearest to the car, within radiusCheck.
    int OccupiedCount() const;
    bool WaitingToRetry() const { return timerCrashCheck; }

private:
    // The follower, collider and body; found on the car when not set yet.
    path::PathFollower* Follower();
    engine::Rigidbody* Body();
    bool OwnCollider(const engine::Collider& collider) const;

    engine::Ref<engine::BoxCollider> col;
    engine::Ref<engine::Rigidbody> rb;
    bool timerCrashCheck = false;
};
