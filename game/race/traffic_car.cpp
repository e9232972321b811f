#include "game/race/traffic_car.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

ENGINE_COMPONENT(TrafficCar);
ENGINE_BIND_METHOD(TrafficCar, TimerCheck);

TrafficCar::~TrafficCar() = default;

path::PathFollower* TrafficCar::Follower() {
    if (!follower) follower = engine::Ref<path::PathFollower>(GetComponent<path::PathFollower>());
    return follower.Get();
}

engine::Rigidbody* TrafficCar::Body() {
    if (!rb) rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    return rb.Get();
}

void TrafficCar::Start() {
    col = engine::Ref<engine::BoxCollider>(GetComponent<engine::BoxCollider>());
    if (col) col->SetEnabled(true);
    rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
}

void TrafficCar::Distance(bool inside) {
    beside = inside;
    engine::Rigidbody* body = Body();
    path::PathFollower* f = Follower();
    if (inside) {
        // The car stops where its follower stopped: free, but not sliding on with its lane speed.
        if (body) {
            body->SetKinematic(false);
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
        if (f) f->SetEnabled(false);
        return;
    }
    if (f) {
        f->SetEnabled(true);
        f->Snap();
    }
    if (body) {
        // Back in the lane as a jump of the free body, then kinematic: moved there as a
        // kinematic body the jump would count as its speed for one step and fling whatever
        // stands at the spot.
        if (!body->isKinematic) {
            body->MovePosition(transform().position(), transform().rotation());
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
        body->SetKinematic(true);
    }
}

bool TrafficCar::InBesideDist(const engine::Vector3& pos) const { return Within(transform().position(), pos, radiusCheck); }

bool TrafficCar::InCrashDist(const engine::Vector3& pos) const { return Within(transform().position(), pos, radiusActivate); }

bool TrafficCar::OwnCollider(const engine::Collider& collider) const {
    for (const engine::Transform* t = &collider.transform(); t; t = t->parent())
        if (t == &transform()) return true;
    return false;
}

int TrafficCar::OccupiedCount() const {
    const path::PathFollower* f = follower.Get();
    const engine::Vector3 point = f ? f->ClosestPoint() : transform().position();
    int count = 0;
    for (engine::Collider* other : engine::Physics::OverlapSphere(point, radiusCheck, engine::LayerMask(OCCUPIED_MASK))) {
        // The car's own colliders are always there, and the road and walls (static colliders)
        // are not something standing in the way: only other cars and racers take up the spot.
        if (OwnCollider(*other) || !engine::AttachedRigidbody(*other)) continue;
        ++count;
    }
    return count;
}

void TrafficCar::OutCrash() {
    if (timerCrashCheck) return;
    timerCrashCheck = true;
    Follower();
    if (OccupiedCount() > 0) {
        Invoke("TimerCheck", CRASH_RETRY);
        return;
    }
    timerCrashCheck = false;
    crashed = false;
    // Re-attached at the path distance nearest to the car first, so the car jumps to its lane
    // once, from where it was pushed to.
    if (path::PathFollower* f = Follower()) f->OnPathChanged();
    Distance(false);
}

void TrafficCar::TimerCheck() { timerCrashCheck = false; }

void TrafficCar::OnCollisionEnter(const engine::Collision& collision) {
    if (!beside) return;
    const engine::Collider* other = collision.collider.Get();
    if (!other) return;
    // A collider on a body takes the body's layer.
    int group = 0, mask = 0;
    const bool racer = engine::Physics::FilterOf(*other, group, mask)
                           ? (group & (1 << RACER_LAYER)) != 0
                           : other->gameObject().layer() == RACER_LAYER;
    if (racer) crashed = true;
}
