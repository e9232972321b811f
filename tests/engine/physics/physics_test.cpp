#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Physics;
using engine::Rigidbody;
using engine::SceneObject;
using engine::SphereCollider;
using engine::Vector3;

// Counts the contact hooks an object receives.
class ContactProbe : public engine::Component {
public:
    int triggerEnters = 0, triggerStays = 0, triggerExits = 0;
    int collisionEnters = 0, collisionExits = 0;
    bool destroySelfOnEnter = false;
    bool deactivateOtherOnEnter = false;
    Vector3 lastNormal{};
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        if (destroySelfOnEnter) engine::Destroy(&gameObject());
        if (deactivateOtherOnEnter) other.gameObject().SetActive(false);
    }
    void OnTriggerStay(Collider&) override { ++triggerStays; }
    void OnTriggerExit(Collider&) override { ++triggerExits; }
    void OnCollisionEnter(const engine::Collision& c) override {
        ++collisionEnters;
        if (!c.contacts.empty()) lastNormal = c.contacts.front().normal;
    }
    void OnCollisionExit(const engine::Collision&) override { ++collisionExits; }
};

// Counts trigger stays through a base type's override.
class StayCounterBase : public engine::Component {
public:
    int stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
};
class StayCounter : public StayCounterBase {};

// At its first trigger stay, gives the parent object a StayCounter.
class GivesParentAStayCounter : public engine::Component {
public:
    int stays = 0;
    StayCounter* given = nullptr;
    void OnTriggerStay(Collider&) override {
        ++stays;
        if (!given) given = transform().parent()->gameObject().AddComponent<StayCounter>();
    }
};

// Counts the physics steps.
class StepCounter : public engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Moves its object through the Transform by a fixed step each physics step.
class FixedMover : public engine::Component {
public:
    Vector3 step{};
    void FixedUpdate() override { transform().SetPosition(transform().position() + step); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Physics::ApplySettings({}); }
    void TearDown() override { Physics::ReloadSettings(); }

    SceneObject* Box(const char* name, Vector3 position, Vector3 size, bool dynamic, int layer = 0) {
        SceneObject* o = runtime.CreateObject(name);
        o->SetLayer(layer);
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        if (dynamic) o->AddComponent<Rigidbody>()->mass = 10;
        return o;
    }
    SceneObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {50, 1, 50}, false); }
    void RunSeconds(float seconds) { runtime.RunFrames(static_cast<int>(std::lround(seconds * 60))); }

    engine::Runtime runtime;
};

TEST_F(PhysicsTest, BodyFallsAndRestsOnABox) {
    Ground();
    SceneObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1}, true);
    auto* probe = crate->AddComponent<ContactProbe>();
    RunSeconds(0.5f);
    const float midway = crate->transform().position().y;
    EXPECT_LT(midway, 5.0f);
    EXPECT_GT(midway, 0.5f);
    RunSeconds(3);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(crate->GetComponent<Rigidbody>()->velocity().Magnitude(), 0.05f);
    EXPECT_EQ(probe->collisionEnters, 1);
    EXPECT_EQ(probe->collisionExits, 0);
    EXPECT_GT(probe->lastNormal.y, 0.9f);  // away from the ground
}

TEST_F(PhysicsTest, InterpolatedTransformMovesEveryFrame) {
    SceneObject* ball = runtime.CreateObject("Ball");
    ball->AddComponent<SphereCollider>();
    auto* body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    runtime.RunFrame();
    body->SetVelocity({0, 0, 6});
    // 60 Hz frames over 50 Hz steps: with interpolation no frame stands still or jumps double.
    float last = ball->transform().position().z;
    for (int i = 0; i < 30; ++i) {
        runtime.RunFrame();
        const float z = ball->transform().position().z;
        EXPECT_NEAR(z - last, 0.1f, 0.021f) << "frame " << i;
        last = z;
    }
}

TEST_F(PhysicsTest, TriggerEnterAndExitOnceEach) {
    struct Case {
        const char* label;
        bool destroyInside, deactivatedByGate;
    };
    for (const Case c : {Case{"passes through", false, false}, Case{"destroyed inside", true, false},
                         Case{"deactivated by the gate", false, true}}) {
        SCOPED_TRACE(c.label);
        engine::Runtime local;
        SceneObject* gate = local.CreateObject("Gate");
        gate->AddComponent<BoxCollider>()->isTrigger = true;
        gate->GetComponent<BoxCollider>()->size = {4, 4, 1};
        auto* gateProbe = gate->AddComponent<ContactProbe>();
        gateProbe->deactivateOtherOnEnter = c.deactivatedByGate;
        SceneObject* ball = local.CreateObject("Ball");
        ball->transform().SetPosition({0, 0, -5});
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        auto* body = ball->AddComponent<Rigidbody>();
        body->useGravity = false;
        auto* ballProbe = ball->AddComponent<ContactProbe>();
        ballProbe->destroySelfOnEnter = c.destroyInside;
        local.RunFrame();
        body->SetVelocity({0, 0, 10});
        local.RunFrames(90);
        EXPECT_EQ(gateProbe->triggerEnters, 1);
        EXPECT_EQ(gateProbe->triggerExits, 1);
        if (!c.destroyInside && !c.deactivatedByGate) {
            EXPECT_EQ(ballProbe->triggerEnters, 1);
            EXPECT_EQ(ballProbe->triggerExits, 1);
            EXPECT_GT(gateProbe->triggerStays, 0);
        }
    }
}

TEST_F(PhysicsTest, TriggerIsNotJustABoundingBoxOverlap) {
    // A sphere in the corner of a rotated box's bounding box but outside the box.
    SceneObject* gate = runtime.CreateObject("Gate");
    gate->transform().SetEulerAngles({0, 45, 0});
    gate->AddComponent<BoxCollider>()->isTrigger = true;
    gate->GetComponent<BoxCollider>()->size = {2, 2, 2};
    auto* probe = gate->AddComponent<ContactProbe>();
    SceneObject* ball = runtime.CreateObject("Ball");
    ball->transform().SetPosition({1.25f, 0, 1.25f});
    ball->AddComponent<SphereCollider>()->radius = 0.2f;
    ball->AddComponent<Rigidbody>()->useGravity = false;
    runtime.RunFrames(5);
    EXPECT_EQ(probe->triggerEnters, 0);
}

TEST_F(PhysicsTest, LayerMatrixFromSettings) {
    engine::PhysicsSettings settings;
    settings.layers = {"Default", "", "", "", "", "", "", "", "Car", "Ghost"};
    settings.ignoredPairs = {{"Car", "Ghost"}};
    Physics::ApplySettings(settings);
    struct Case {
        const char* label;
        int fallingLayer;
        bool landsOnGhostFloor;
    };
    for (const Case c : {Case{"car passes the ghost floor", 8, false}, Case{"default lands on it", 0, true}}) {
        SCOPED_TRACE(c.label);
        engine::Runtime local;
        SceneObject* floor = local.CreateObject("Floor");
        floor->SetLayer(9);
        floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
        SceneObject* crate = local.CreateObject("Crate");
        crate->SetLayer(c.fallingLayer);
        crate->transform().SetPosition({0, 3, 0});
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<Rigidbody>();
        local.RunFrames(120);
        EXPECT_EQ(crate->transform().position().y > 0.5f, c.landsOnGhostFloor) << crate->transform().position().y;
        int group = 0, mask = 0;
        ASSERT_TRUE(Physics::FilterOf(*crate->GetComponent<Rigidbody>(), group, mask));
        EXPECT_EQ(group, 1 << c.fallingLayer);
        EXPECT_EQ((mask & (1 << 9)) != 0, c.landsOnGhostFloor);
    }
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 9));
    // The game's own matrix, from content.
    Physics::ReloadSettings();
    EXPECT_EQ(Physics::Settings().layers.at(8), "Car");  // read, and the layers named
    const int ui = engine::LayerMask::NameToLayer("UI"), car = engine::LayerMask::NameToLayer("Car");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ui, car));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(car, engine::LayerMask::NameToLayer("Road")));
}

TEST_F(PhysicsTest, KinematicSwitchKeepsFilterAndPushesWithItsMove) {
    Physics::IgnoreLayerCollision(3, 4);
    Ground();
    SceneObject* pusher = Box("Pusher", {0, 0.6f, -3}, {1, 1, 1}, true, 3);
    auto* body = pusher->GetComponent<Rigidbody>();
    body->SetKinematic(true);
    int group = 0, mask = 0;
    ASSERT_TRUE(Physics::FilterOf(*body, group, mask));
    // Moved through its Transform, the kinematic body gets that move's velocity.
    auto* mover = pusher->AddComponent<FixedMover>();
    mover->step = {0, 0, 0.06f};  // 3 m/s at 50 steps a second
    runtime.RunFrames(30);
    EXPECT_NEAR(body->velocity().z, 3.0f, 1e-3f);
    mover->SetEnabled(false);
    EXPECT_NEAR(pusher->transform().position().y, 0.6f, 1e-4f);  // gravity has no hold on it
    body->SetKinematic(false);
    int group2 = 0, mask2 = 0;
    ASSERT_TRUE(Physics::FilterOf(*body, group2, mask2));
    EXPECT_EQ(group2, group);
    EXPECT_EQ(mask2, mask);
    EXPECT_EQ(mask2 & (1 << 4), 0);
    RunSeconds(1.5f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 0.03f);  // now it falls onto the ground
}

TEST_F(PhysicsTest, RaycastByMaskAndTriggers) {
    Ground();                                                    // layer 0 at y 0
    Box("Roof", {0, 5, 0}, {4, 0.2f, 4}, false, 2);              // layer 2
    SceneObject* zone = Box("Zone", {0, 8, 0}, {4, 1, 4}, false, 2);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    runtime.RunFrame();
    struct Case {
        const char* label;
        engine::LayerMask mask;
        engine::QueryTriggerInteraction triggers;
        const char* hitName;
        float distance;
    };
    const Case cases[] = {
        {"everything hits the trigger-less roof", engine::LayerMask::Everything(), engine::QueryTriggerInteraction::Ignore, "Roof", 4.9f},
        {"triggers included", engine::LayerMask::Everything(), engine::QueryTriggerInteraction::Collide, "Zone", 1.5f},
        {"default layer only", engine::LayerMask::Of({0}), engine::QueryTriggerInteraction::Collide, "Ground", 10.0f},
        {"a layer with nothing", engine::LayerMask::Of({7}), engine::QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::RaycastHit hit;
        const bool any = Physics::Raycast({0, 10, 0}, Vector3::Down(), hit, 100, c.mask, c.triggers);
        ASSERT_EQ(any, c.hitName != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.collider->name(), c.hitName);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
    auto all = Physics::RaycastAll({0, 10, 0}, Vector3::Down(), 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->name(), "Roof");
    EXPECT_EQ(all[1].collider->name(), "Ground");
    engine::RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast({0, 10, 0}, {0, 6, 0}, hit));
    EXPECT_TRUE(Physics::Linecast({0, 10, 0}, {0, 4, 0}, hit));
    ASSERT_TRUE(Physics::SphereCast({-10, 5, 0}, 0.5f, Vector3::Right(), hit, 20));
    EXPECT_EQ(hit.collider->name(), "Roof");
    EXPECT_NEAR(hit.distance, 7.5f, 0.05f);
    EXPECT_FALSE(Physics::SphereCast({-10, 5.7f, 0}, 0.5f, Vector3::Right(), hit, 20));
}

TEST_F(PhysicsTest, RayToAnotherBodySeesThroughStaticCollidersAndTheIgnoredBody) {
    // Along +X from the origin: the ignored body, a wall, a body behind a trigger, a farther body.
    SceneObject* self = Box("Self", {0, 0, 0}, {1, 1, 1}, true);
    Box("Wall", {3, 0, 0}, {0.2f, 4, 4}, false);
    SceneObject* zone = Box("Zone", {5, 0, 0}, {0.5f, 4, 4}, false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Near", {8, 0, 0}, {2, 2, 2}, true, 3);
    Box("Far", {12, 0, 0}, {2, 2, 2}, true);
    runtime.RunFrame();
    const Rigidbody* own = self->GetComponent<Rigidbody>();
    struct Case {
        const char* label;
        Vector3 origin;
        float reach;
        engine::LayerMask mask;
        const char* hitName;
        float distance;
    };
    const Case cases[] = {
        {"the nearest other body", {0, 0, 0}, 30, engine::LayerMask::Everything(), "Near", 7.0f},
        {"out of reach", {0, 0, 0}, 6.5f, engine::LayerMask::Everything(), nullptr, 0},
        {"its layer masked out", {0, 0, 0}, 30, engine::LayerMask::Of({0}), "Far", 11.0f},
        {"from beyond the near body", {10, 0, 0}, 30, engine::LayerMask::Everything(), "Far", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::RaycastHit hit;
        const bool any = Physics::RaycastOtherBody(c.origin, Vector3::Right(), hit, c.reach, own, c.mask);
        ASSERT_EQ(any, c.hitName != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.collider->name(), c.hitName);
        EXPECT_EQ(hit.rigidbody, hit.collider->GetComponent<Rigidbody>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
        // The first hit of RaycastAll on a body other than the ignored one.
        for (const engine::RaycastHit& h : Physics::RaycastAll(c.origin, Vector3::Right(), c.reach, c.mask)) {
            if (!h.rigidbody || h.rigidbody == own) continue;
            EXPECT_EQ(h.collider, hit.collider);
            // Boxes are met exactly here and through the convex cast's tolerance there.
            EXPECT_NEAR(h.distance, hit.distance, 1e-4f);
            break;
        }
    }
    // Ignoring nothing, the body the ray starts behind is the first in the way.
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::RaycastOtherBody({-5, 0, 0}, Vector3::Right(), hit, 30, nullptr));
    EXPECT_EQ(hit.collider->name(), "Self");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, QueriesSeeEveryMoveMadeSinceTheLastQuery) {
    // A wall on a parent, a kinematic body: moved by code between rays within one frame.
    SceneObject* holder = runtime.CreateObject("Holder");
    SceneObject* wall = Box("Wall", {0, 0, 5}, {4, 4, 0.2f}, false);
    wall->transform().SetParent(&holder->transform(), true);
    SceneObject* mover = Box("Mover", {10, 0, 0}, {1, 1, 1}, true);
    mover->GetComponent<Rigidbody>()->isKinematic = true;
    runtime.RunFrame();
    engine::RaycastHit hit;
    auto distanceAlong = [&](Vector3 direction) {
        return Physics::Raycast({0, 0, 0}, direction, hit, 50) ? hit.distance : -1.0f;
    };
    EXPECT_NEAR(distanceAlong(Vector3::Forward()), 4.9f, 1e-3f);
    EXPECT_NEAR(distanceAlong(Vector3::Forward()), 4.9f, 1e-3f);  // asked again, nothing moved
    holder->transform().SetPosition({0, 0, 3});                   // through the parent
    EXPECT_NEAR(distanceAlong(Vector3::Forward()), 7.9f, 1e-3f);
    holder->transform().SetPosition({0, 0, 0});
    wall->transform().SetLocalPosition({0, 0, 2});                // the wall itself
    EXPECT_NEAR(distanceAlong(Vector3::Forward()), 1.9f, 1e-3f);

    EXPECT_NEAR(distanceAlong(Vector3::Right()), 9.5f, 1e-3f);
    mover->transform().SetPosition({6, 0, 0});
    EXPECT_NEAR(distanceAlong(Vector3::Right()), 5.5f, 1e-3f);
    ASSERT_TRUE(Physics::RaycastOtherBody({0, 0, 0}, Vector3::Right(), hit, 50, nullptr));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    mover->transform().SetPosition({3, 0, 0});
    ASSERT_TRUE(Physics::RaycastOtherBody({0, 0, 0}, Vector3::Right(), hit, 50, nullptr));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    mover->SetActive(false);
    EXPECT_FALSE(Physics::RaycastOtherBody({0, 0, 0}, Vector3::Right(), hit, 50, nullptr));
}

TEST_F(PhysicsTest, AQueryOnOtherLayersLeavesNoMoveUnseen) {
    // A wall on layer 9; on layer 8 a kinematic body and a trigger, moved by code. A ray for
    // layer 9 alone passes them by; every later query for them, and the step, finds them where
    // they were moved.
    constexpr int WALLS = 1 << 9, CARS = 1 << 8;
    Box("Wall", {0, 0, 8}, {4, 4, 0.2f}, false, 9);
    SceneObject* car = Box("Car", {10, 0, 0}, {1, 1, 1}, true, 8);
    auto* body = car->GetComponent<Rigidbody>();
    body->isKinematic = true;
    SceneObject* zone = Box("Zone", {-10, 0, 0}, {1, 1, 1}, false, 8);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    runtime.RunFrame();
    const Collider* carCollider = car->GetComponent<BoxCollider>();
    engine::RaycastHit hit;
    auto forward = [&](int mask, engine::QueryTriggerInteraction triggers) {
        return Physics::Raycast({0, 0, 0}, Vector3::Forward(), hit, 50, engine::LayerMask(mask), triggers)
                   ? hit.distance
                   : -1.0f;
    };
    const auto ignore = engine::QueryTriggerInteraction::Ignore;
    const auto collide = engine::QueryTriggerInteraction::Collide;
    struct Then {
        const char* label;
        std::function<void(float z)> check;  // the car was moved to (0, 0, z)
    };
    const Then thens[] = {
        {"a ray for every layer", [&](float z) { EXPECT_NEAR(forward(~0, ignore), z - 0.5f, 1e-3f); }},
        {"a ray for its layer", [&](float z) { EXPECT_NEAR(forward(CARS, ignore), z - 0.5f, 1e-3f); }},
        {"a ray to another body",
         [&](float z) {
             ASSERT_TRUE(Physics::RaycastOtherBody({0, 0, 0}, Vector3::Forward(), hit, 50, nullptr));
             EXPECT_NEAR(hit.distance, z - 0.5f, 1e-3f);
         }},
        {"an overlap",
         [&](float z) {
             const std::vector<Collider*> near = Physics::OverlapSphere({0, 0, z}, 0.25f);
             ASSERT_EQ(near.size(), 1u);
             EXPECT_EQ(near[0], carCollider);
         }},
        {"a step",
         [&](float z) {
             runtime.RunFrames(2);  // at least one step
             EXPECT_NEAR(body->position().z, z, 1e-5f);
             EXPECT_NEAR(forward(WALLS | CARS, ignore), z - 0.5f, 1e-3f);
         }},
    };
    float z = 2;
    for (const Then& then : thens) {
        SCOPED_TRACE(then.label);
        car->transform().SetPosition({0, 0, z});
        zone->transform().SetPosition({0, 0, z / 2});
        EXPECT_NEAR(forward(WALLS, collide), 7.9f, 1e-3f);  // the wall alone
        then.check(z);
        EXPECT_NEAR(forward(CARS, collide), z / 2 - 0.5f, 1e-3f);  // the trigger, where it was moved
        EXPECT_NEAR(forward(WALLS, collide), 7.9f, 1e-3f);
        z += 0.5f;
    }
}

TEST_F(PhysicsTest, AShortQueryMeetsMovedBodiesWhereTheyAreNowOnly) {
    // Kinematic bodies moved by code between steps, into and out of the reach of short rays, and
    // far from a ray elsewhere: each ray finds them where they are now, and so does the step.
    SceneObject* a = Box("A", {0, 0, 5}, {1, 1, 1}, true);
    SceneObject* b = Box("B", {20, 0, 0}, {1, 1, 1}, true);
    a->GetComponent<Rigidbody>()->isKinematic = true;
    b->GetComponent<Rigidbody>()->isKinematic = true;
    runtime.RunFrame();
    engine::RaycastHit hit;
    auto ray = [&](Vector3 from) { return Physics::Raycast(from, Vector3::Forward(), hit, 10) ? hit.distance : -1.0f; };
    EXPECT_NEAR(ray({0, 0, 0}), 4.5f, 1e-3f);
    a->transform().SetPosition({20, 0, 20});  // out of the ray's reach
    EXPECT_EQ(ray({0, 0, 0}), -1.0f);
    b->transform().SetPosition({0, 0, 3});  // into it
    EXPECT_NEAR(ray({0, 0, 0}), 2.5f, 1e-3f);
    a->transform().SetPosition({30, 0, 4});
    b->transform().SetPosition({-30, 0, 6});
    EXPECT_EQ(ray({0, 0, 0}), -1.0f);  // near neither
    EXPECT_NEAR(ray({30.4f, 0, 0}), 3.5f, 1e-3f);  // near its edge
    EXPECT_NEAR(ray({20, 0, 15}), -1.0f, 1e-3f);  // where a was
    runtime.RunFrames(2);
    EXPECT_NEAR(ray({-30, 0, 0}), 5.5f, 1e-3f);
    EXPECT_NEAR(b->GetComponent<Rigidbody>()->position().x, -30.0f, 1e-5f);
    EXPECT_NEAR(a->GetComponent<Rigidbody>()->position().x, 30.0f, 1e-5f);
}

TEST_F(PhysicsTest, ABodyMovedByCodeStaysMovedThroughFramesWithoutAStep) {
    // A free body at rest, moved through its Transform before frames of which some run no
    // physics step (60 frames a second over 50 steps): the blend between steps starts where it
    // was moved, also when a query in between looked only at other layers.
    Box("Wall", {0, 0, 8}, {4, 4, 0.2f}, false, 9);
    SceneObject* ball = Box("Ball", {0, 0, 0}, {1, 1, 1}, true, 8);
    ball->GetComponent<Rigidbody>()->useGravity = false;
    auto* steps = ball->AddComponent<StepCounter>();
    runtime.RunFrame();
    engine::RaycastHit hit;
    int framesWithoutStep = 0;
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        const Vector3 to{static_cast<float>(i), 0, 0};
        ball->transform().SetPosition(to);
        if (i % 2) EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Forward(), hit, 50, engine::LayerMask(1 << 9)));
        const int before = steps->steps;
        runtime.RunFrame();
        framesWithoutStep += steps->steps == before;
        EXPECT_NEAR((ball->transform().position() - to).Magnitude(), 0, 1e-4f);
    }
    EXPECT_GE(framesWithoutStep, 2);
}

TEST_F(PhysicsTest, ContactMessagesReachListenersByTheirTypesOverrides) {
    // A trigger gate and a body whose collider sits on a child object: both objects are told.
    // The child's listener gives the body's object a listener (of a type that overrides the
    // hook through its base) at the first stay, which is told that same stay and every one after.
    SceneObject* gate = Box("Gate", {0, 0, 0}, {4, 4, 4}, false);
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    SceneObject* car = runtime.CreateObject("Car");
    car->AddComponent<Rigidbody>()->useGravity = false;
    SceneObject* bumper = Box("Bumper", {0, 0, 0}, {1, 1, 1}, false);
    bumper->transform().SetParent(&car->transform(), false);
    auto* giver = bumper->AddComponent<GivesParentAStayCounter>();
    runtime.RunFrames(20);
    ASSERT_GT(giver->stays, 3);
    ASSERT_NE(giver->given, nullptr);
    EXPECT_EQ(giver->given->stays, giver->stays);
    // Gone from the object, a listener is told nothing more; the rest go on.
    StayCounter* given = giver->given;
    const int staysBefore = giver->stays;
    giver->given = car->AddComponent<StayCounter>();  // a second one, kept
    engine::Destroy(given);
    runtime.RunFrames(20);
    EXPECT_GT(giver->stays, staysBefore);
    EXPECT_EQ(giver->given->stays, giver->stays - staysBefore);
}

TEST_F(PhysicsTest, QueriesMeetABodyMovedByCodeAtItsNewPlaceOnly) {
    // Moved by code between steps, off the +X line and onto the +Z line: every kind of query
    // finds it where it is now and nothing where it was.
    SceneObject* mover = Box("Mover", {10, 0, 0}, {1, 1, 1}, true);
    mover->GetComponent<Rigidbody>()->isKinematic = true;
    runtime.RunFrame();
    const Collider* collider = mover->GetComponent<BoxCollider>();
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Right(), hit, 50));  // its box filed on +X
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "moved onto +Z" : "moved back and onto +Z again");
        mover->transform().SetPosition({0, 0, 10});
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::Right(), hit, 50));
        EXPECT_FALSE(Physics::RaycastOtherBody({0, 0, 0}, Vector3::Right(), hit, 50, nullptr));
        EXPECT_TRUE(Physics::OverlapSphere({10, 0, 0}, 1).empty());
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Forward(), hit, 50));
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
        ASSERT_TRUE(Physics::RaycastOtherBody({0, 0, 0}, Vector3::Forward(), hit, 50, nullptr));
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
        ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.25f, Vector3::Forward(), hit, 50));
        EXPECT_NEAR(hit.distance, 9.25f, 0.05f);
        const std::vector<Collider*> near = Physics::OverlapSphere({0, 0, 10}, 1);
        ASSERT_EQ(near.size(), 1u);
        EXPECT_EQ(near[0], collider);
        mover->transform().SetPosition({10, 0, 0});
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Right(), hit, 50));
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    }
}

TEST_F(PhysicsTest, RaysFromOneBundleMeetTurnedBoxBodiesAsTheWorldRayDoes) {
    // Bodies of two boxes each (a hull and an offset cabin), turned every way; a bundle of
    // parallel rays against them, from outside, from inside a box and past the edges. Each ray
    // of the bundle finds what it finds alone, and what the world's ray test finds first among
    // the bodies: the same collider, the same place to within the world test's convex-cast
    // tolerance (about a centimetre). Rays that graze an edge (their answer changes within 5 cm
    // to a side) are left out of that comparison: there the two may differ by the tolerance.
    const Vector3 turns[] = {{0, 0, 0}, {0, 30, 0}, {15, 60, 5}, {-20, 135, 40}, {90, 0, 0}};
    std::vector<SceneObject*> bodies;
    for (size_t i = 0; i < std::size(turns); ++i) {
        SceneObject* body = Box(("Body" + std::to_string(i)).c_str(), {0, 0, 6.0f + 7.0f * i}, {1.8f, 0.8f, 4.2f}, true);
        body->GetComponent<Rigidbody>()->isKinematic = true;
        body->transform().SetEulerAngles(turns[i]);
        SceneObject* cabin = runtime.CreateObject(("Cabin" + std::to_string(i)).c_str());
        cabin->transform().SetParent(&body->transform(), false);
        cabin->transform().SetLocalPosition({0, 0.7f, -0.3f});
        cabin->AddComponent<BoxCollider>()->size = {1.5f, 0.6f, 2.0f};
        bodies.push_back(body);
    }
    runtime.RunFrame();
    const Rigidbody* firstHull = bodies[0]->GetComponent<Rigidbody>();
    std::vector<Vector3> origins;
    for (float x = -1.6f; x <= 1.61f; x += 0.2f)
        for (float y = -0.9f; y <= 1.51f; y += 0.3f) origins.push_back({x, y, -1.0f});
    origins.push_back({0, 0, 6});  // inside the first hull: that one is not met from there
    std::vector<engine::RaycastHit> hits(origins.size());
    std::unique_ptr<bool[]> found(new bool[origins.size()]);
    Physics::RaycastOtherBody(origins, Vector3::Forward(), hits, std::span<bool>(found.get(), origins.size()), 60, nullptr);
    auto alone = [&](Vector3 origin, engine::RaycastHit& hit) {
        return Physics::RaycastOtherBody(origin, Vector3::Forward(), hit, 60, nullptr);
    };
    int compared = 0, met = 0;
    for (size_t i = 0; i < origins.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "ray from " << origins[i].x << ", " << origins[i].y << ", " << origins[i].z);
        engine::RaycastHit single;
        ASSERT_EQ(alone(origins[i], single), found[i]);
        if (found[i]) {
            EXPECT_EQ(single.collider, hits[i].collider);
            EXPECT_FLOAT_EQ(single.distance, hits[i].distance);
            EXPECT_NEAR(hits[i].normal.Magnitude(), 1.0f, 1e-4f);
            EXPECT_LT(Vector3::Dot(hits[i].normal, Vector3::Forward()), 0.0f);  // a face turned to the ray
        }
        bool grazing = false;
        for (Vector3 side : {Vector3{0.05f, 0, 0}, Vector3{-0.05f, 0, 0}, Vector3{0, 0.05f, 0}, Vector3{0, -0.05f, 0}}) {
            engine::RaycastHit near;
            const bool any = alone(origins[i] + side, near);
            grazing = grazing || any != found[i] || (any && near.collider != hits[i].collider);
        }
        if (grazing) continue;
        ++compared;
        const engine::RaycastHit* first = nullptr;
        const std::vector<engine::RaycastHit> all = Physics::RaycastAll(origins[i], Vector3::Forward(), 60);
        for (const engine::RaycastHit& h : all)
            if (h.rigidbody && !(origins[i].z == 6 && h.rigidbody == firstHull)) {
                first = &h;
                break;
            }
        ASSERT_EQ(found[i], first != nullptr);
        if (!first) continue;
        ++met;
        EXPECT_EQ(hits[i].collider, first->collider);
        EXPECT_NEAR(hits[i].distance, first->distance, 0.03f);
    }
    EXPECT_GT(met, 20);
    EXPECT_GT(compared, met);  // some rays pass every body by
}

TEST_F(PhysicsTest, ScreenTapPicksTheObjectUnderIt) {
    Box("Left", {-3, 0, 10}, {2, 2, 2}, false);
    Box("Right", {3, 0, 10}, {2, 2, 2}, false);
    auto* camera = runtime.CreateObject("Camera")->AddComponent<engine::Camera>();
    runtime.RunFrame();
    struct Case {
        float x;
        const char* picked;
    };
    for (const Case c : {Case{400, "Left"}, Case{880, "Right"}, Case{640, nullptr}}) {
        SCOPED_TRACE(c.x);
        engine::RaycastHit hit;
        const bool any = Physics::RaycastFromScreen(*camera, {c.x, 360}, 1280, 720, hit);
        ASSERT_EQ(any, c.picked != nullptr);
        if (any) EXPECT_EQ(hit.collider->name(), c.picked);
    }
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingColliders) {
    Box("Near", {1, 0, 0}, {1, 1, 1}, false);
    Box("Far", {10, 0, 0}, {1, 1, 1}, false);
    Box("NearOtherLayer", {-1, 0, 0}, {1, 1, 1}, true, 5);
    SceneObject* trigger = Box("NearTrigger", {0, 1, 0}, {1, 1, 1}, false);
    trigger->GetComponent<BoxCollider>()->isTrigger = true;
    runtime.RunFrame();
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->name());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere({}, 1.0f)), (V{"Near", "NearOtherLayer"}));
    EXPECT_EQ(names(Physics::OverlapSphere({}, 1.0f, engine::LayerMask::Of({0}), engine::QueryTriggerInteraction::Collide)),
              (V{"Near", "NearTrigger"}));
    EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, 1.0f).empty());
}

TEST_F(PhysicsTest, ChildCollidersJoinTheirBody) {
    Ground();
    SceneObject* cart = runtime.CreateObject("Cart");
    cart->transform().SetPosition({0, 3, 0});
    cart->AddComponent<Rigidbody>()->mass = 5;
    for (float x : {-2.0f, 2.0f}) {
        SceneObject* end = runtime.CreateObject("End", cart);
        end->transform().SetLocalPosition({x, 0, 0});
        end->AddComponent<BoxCollider>()->size = {1, 1, 1};
    }
    RunSeconds(3);
    // Resting on both end boxes, level: one body, not two falling apart.
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(Physics::BodyCount(runtime), 1u);
    EXPECT_NEAR(cart->transform().GetChild(1)->position().x - cart->transform().GetChild(0)->position().x, 4.0f, 1e-3f);
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, cart->transform().GetChild(1)->gameObject().GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, cart->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, MeshColliderGround) {
    SceneObject* ground = runtime.CreateObject("Ground");
    ground->AddComponent<engine::MeshCollider>()->sharedMesh = engine::MeshBuilder::Plane(20, 20);
    SceneObject* ball = runtime.CreateObject("Ball");
    ball->transform().SetPosition({1, 2, 1});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    ball->AddComponent<Rigidbody>();
    RunSeconds(2);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, BadShapesAreLoggedAndLeftOut) {
    engine::Log::Capture capture;
    SceneObject* empty = runtime.CreateObject("EmptyMesh");
    empty->AddComponent<engine::MeshCollider>()->sharedMesh = std::make_shared<engine::Mesh>();
    SceneObject* flat = runtime.CreateObject("FlatBox");
    flat->AddComponent<BoxCollider>()->size = {1, 0, 1};
    SceneObject* nan = runtime.CreateObject("NanBody");
    nan->AddComponent<SphereCollider>();
    nan->AddComponent<Rigidbody>()->mass = std::nanf("");
    runtime.RunFrames(30);
    EXPECT_TRUE(capture.Contains("EmptyMesh: MeshCollider has no mesh or an empty one"));
    EXPECT_TRUE(capture.Contains("FlatBox: BoxCollider size must be positive"));
    EXPECT_TRUE(capture.Contains("NanBody: Rigidbody mass must be positive and finite"));
    EXPECT_TRUE(std::isfinite(nan->transform().position().y));
    // A body whose state turns non-finite is put back.
    nan->GetComponent<Rigidbody>()->SetVelocity({std::nanf(""), 0, 0});
    runtime.RunFrames(3);
    EXPECT_TRUE(capture.Contains("NanBody: the body's state turned non-finite"));
    EXPECT_TRUE(std::isfinite(nan->transform().position().x));
}

TEST_F(PhysicsTest, ABodyKeptAcrossLoadsGoesOnInThePersistentWorld) {
    Ground();
    SceneObject* ball = runtime.CreateObject("Ball");
    ball->transform().SetPosition({0, 4, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    runtime.RunFrames(10);
    engine::DontDestroyOnLoad(*ball);
    runtime.LoadScene(std::make_unique<engine::Scene>("Next", 1));
    const float y = ball->transform().position().y;
    runtime.RunFrames(60);
    EXPECT_EQ(Physics::BodyCount(runtime), 1u);
    EXPECT_LT(ball->transform().position().y, y - 1.0f);  // the ground went with its scene: it falls on
}

TEST_F(PhysicsTest, EachSceneGetsAFreshWorld) {
    Ground();
    Box("Crate", {0, 3, 0}, {1, 1, 1}, true);
    RunSeconds(1);
    EXPECT_EQ(Physics::BodyCount(runtime), 1u);
    runtime.LoadScene(std::make_unique<engine::Scene>("Next", 1));
    EXPECT_EQ(Physics::BodyCount(runtime), 0u);
    Box("Crate", {0, 3, 0}, {1, 1, 1}, true);
    EXPECT_EQ(Physics::BodyCount(runtime), 1u);
}

}  // namespace
