#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "packages/path/path_follower.h"
#include "packages/path/road_path.h"

namespace {

using engine::Vector3;
using path::EndOfPathInstruction;
using path::PathFollower;
using path::RoadPath;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PathFollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 100 m straight road north (+Z), open, and a 40 m square loop.
        road = runtime.CreateObject("Road")->AddComponent<RoadPath>();
        road->SetPoints({{0, 0, 0}, {0, 0, 100}});
        square = runtime.CreateObject("Square")->AddComponent<RoadPath>();
        square->closed = true;
        square->SetPoints({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}});
    }
    PathFollower* MakeCar(Vector3 at) {
        engine::SceneObject* car = runtime.CreateObject("Car");
        car->transform().SetPosition(at);
        return car->AddComponent<PathFollower>();
    }
    // Runs frames and gives the scaled seconds they took.
    float Run(int frames) {
        float seconds = 0;
        for (int i = 0; i < frames; ++i) {
            runtime.RunFrame();
            seconds += engine::Time::DeltaTime();
        }
        return seconds;
    }

    engine::Runtime runtime;
    RoadPath* road = nullptr;
    RoadPath* square = nullptr;
};

TEST_F(PathFollowerTest, InitPutsTheCarInItsLaneAtTheNearestPoint) {
    struct Case {
        const char* label;
        EndOfPathInstruction instruction;
        float line;
        Vector3 position, forward;
    };
    const Case cases[] = {
        // Facing north, the right is +X; facing south (oncoming) it is -X.
        {"forward lane", EndOfPathInstruction::Loop, 2, {2, 0, 30}, {0, 0, 1}},
        {"oncoming lane", EndOfPathInstruction::ReverseLoop, 2, {-2, 0, 30}, {0, 0, -1}},
        {"outer oncoming lane", EndOfPathInstruction::ReverseLoop, 6, {-6, 0, 30}, {0, 0, -1}},
        {"a negative line is to the left", EndOfPathInstruction::Stop, -3, {-3, 0, 30}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PathFollower* car = MakeCar({0.5f, 1, 30});
        car->Init(c.line, 8, c.instruction, road);
        EXPECT_NEAR(car->distanceTravelled, 30.0f, 1e-4f);
        ExpectNear(car->transform().position(), c.position);
        ExpectNear(car->transform().forward(), c.forward);
        ExpectNear(car->ClosestPoint(), {0, 0, 30});
    }
}

TEST_F(PathFollowerTest, DrivesSpeedTimesTimeEachWay) {
    PathFollower* forward = MakeCar({0, 0, 10});
    forward->Init(2, 8, EndOfPathInstruction::Loop, road);
    PathFollower* oncoming = MakeCar({0, 0, 5});
    oncoming->Init(2, 8, EndOfPathInstruction::ReverseLoop, road);
    PathFollower* stopping = MakeCar({0, 0, 95});
    stopping->Init(0, 8, EndOfPathInstruction::Stop, road);

    const float seconds = Run(60);
    ASSERT_GT(seconds, 0.5f);
    const float travelled = 8 * seconds;
    EXPECT_NEAR(forward->distanceTravelled, 10 + travelled, 1e-3f);
    ExpectNear(forward->transform().position(), {2, 0, 10 + travelled});
    // The oncoming car went back past the start and wrapped to the far end.
    ASSERT_GT(travelled, 5.0f);
    EXPECT_NEAR(oncoming->distanceTravelled, 100 + 5 - travelled, 1e-3f);
    ExpectNear(oncoming->transform().position(), {-2, 0, 100 + 5 - travelled});
    ExpectNear(oncoming->transform().forward(), {0, 0, -1});
    // The stopping car halts at the end and stays there.
    EXPECT_FLOAT_EQ(stopping->distanceTravelled, 100.0f);
    Run(10);
    ExpectNear(stopping->transform().position(), {0, 0, 100});

    // Round a closed loop, many laps: the distance stays within one lap.
    PathFollower* lapper = MakeCar({0, 0, 0});
    lapper->Init(1, 400, EndOfPathInstruction::Loop, square);
    float lapSeconds = 0;
    for (int i = 0; i < 100; ++i) {
        lapSeconds += Run(1);
        ASSERT_GE(lapper->distanceTravelled, 0.0f);
        ASSERT_LT(lapper->distanceTravelled, 40.0f);
    }
    EXPECT_NEAR(lapper->distanceTravelled, std::fmod(400 * lapSeconds, 40.0f), 0.05f);
    // In the lane: one metre from the route, on the right (the square runs clockwise from above,
    // so the right of travel is inside it).
    const Vector3 at = lapper->transform().position();
    EXPECT_NEAR(Vector3::Distance(at, lapper->ClosestPoint()), 1.0f, 1e-3f);
    EXPECT_TRUE(at.x > 0.5f && at.x < 9.5f && at.z > 0.5f && at.z < 9.5f) << at.x << " " << at.z;
}

TEST_F(PathFollowerTest, DisabledItWaitsAndReattachesWhereTheCarWasPushed) {
    PathFollower* car = MakeCar({0, 0, 20});
    car->Init(2, 10, EndOfPathInstruction::Loop, road);
    car->SetEnabled(false);
    Run(30);
    EXPECT_NEAR(car->distanceTravelled, 20.0f, 1e-4f);
    ExpectNear(car->transform().position(), {2, 0, 20});

    // Pushed 15 m up the road and off to the side while it was a free body.
    car->transform().SetPosition({7, 0, 35});
    car->SetEnabled(true);
    car->OnPathChanged();
    EXPECT_NEAR(car->distanceTravelled, 35.0f, 1e-4f);
    ExpectNear(car->transform().position(), {2, 0, 35});
    const float seconds = Run(30);
    EXPECT_NEAR(car->distanceTravelled, 35 + 10 * seconds, 1e-3f);
}

TEST_F(PathFollowerTest, OnAnUnusableRouteTheCarStaysAndItIsLoggedOnce) {
    RoadPath* broken = runtime.CreateObject("Broken")->AddComponent<RoadPath>();
    broken->SetPoints({{0, 0, 0}, {0, 0, 0}});
    for (RoadPath* route : {broken, static_cast<RoadPath*>(nullptr)}) {
        SCOPED_TRACE(route ? "invalid route" : "no route");
        engine::Log::Capture log;
        PathFollower* car = MakeCar({3, 1, 4});
        car->Init(2, 10, EndOfPathInstruction::Loop, route);
        Run(20);
        ExpectNear(car->transform().position(), {3, 1, 4}, 0);
        ExpectNear(car->ClosestPoint(), {3, 1, 4}, 0);
        size_t followerLines = 0;
        for (const engine::LogEntry& entry : log.Entries())
            if (entry.message.find("Path follower Car") != std::string::npos) ++followerLines;
        EXPECT_EQ(followerLines, 1u);
    }
    // Mended, the follower picks it up from where the car is.
    PathFollower* car = MakeCar({3, 1, 4});
    {
        engine::Log::Capture log;
        car->Init(0, 10, EndOfPathInstruction::Loop, broken);
    }
    broken->SetPoints({{0, 0, 0}, {0, 0, 50}});
    car->OnPathChanged();
    EXPECT_NEAR(car->distanceTravelled, 4.0f, 1e-4f);
}

TEST_F(PathFollowerTest, AuthoredInContent) {
    // A route by a points list and a smooth closed route by child points, each with a car.
    const char* SCENE = R"({"objects": [
      {"id": "road", "name": "Road", "transform": {"position": {"x": 100, "y": 0, "z": 0}},
       "components": [{"type": "RoadPath", "fields": {"points": [{"x": 0, "y": 0, "z": 0}, {"x": 0, "y": 0, "z": 50}],
                                                       "closed": false, "smooth": false}}]},
      {"id": "car", "name": "Car", "transform": {"position": {"x": 100, "y": 0, "z": 5}},
       "components": [{"type": "PathFollower", "fields": {"pathCreator": {"ref": "road"}, "endOfPathInstruction": 0,
                                                           "speed": 6, "line": 2}}]},
      {"id": "ring", "name": "Ring", "components": [{"type": "RoadPath", "fields": {"closed": true, "smooth": true}}]},
      {"id": "p0", "name": "P0", "parent": "ring", "transform": {"position": {"x": 0, "y": 0, "z": 0}}},
      {"id": "p1", "name": "P1", "parent": "ring", "transform": {"position": {"x": 0, "y": 0, "z": 40}}},
      {"id": "p2", "name": "P2", "parent": "ring", "transform": {"position": {"x": 40, "y": 0, "z": 40}}},
      {"id": "p3", "name": "P3", "parent": "ring", "transform": {"position": {"x": 40, "y": 0, "z": 0}}},
      {"id": "broken", "name": "Broken", "components": [{"type": "RoadPath", "fields": {"points": [{"x": 1, "y": 0, "z": 1}]}}]}
    ]})";
    engine::SceneLoadResult loaded = engine::BuildSceneFromText(SCENE, "route.json", "Route", -1);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    runtime.LoadScene(std::move(loaded.scene));
    engine::Log::Capture log;
    runtime.RunFrame();  // the scene becomes current
    // The broken route is reported when the scene starts, before anything asks for it.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains("Road path Broken")) << log.Entries()[0].message;
    engine::SceneObject* carObject = runtime.scene().Find("Car");
    engine::SceneObject* ringObject = runtime.scene().Find("Ring");
    ASSERT_TRUE(carObject && ringObject);
    auto* car = carObject->GetComponent<PathFollower>();
    auto* ring = ringObject->GetComponent<RoadPath>();
    ASSERT_TRUE(car && ring && ring->IsValid());
    EXPECT_GT(ring->Length(), 160.0f);  // rounder and longer than the 160 m square of its points

    const float before = car->distanceTravelled;
    const float seconds = Run(30);
    EXPECT_NEAR(car->distanceTravelled, before + 6 * seconds, 1e-3f);
    ExpectNear(carObject->transform().position(), {102, 0, before + 6 * seconds});
}

}  // namespace
