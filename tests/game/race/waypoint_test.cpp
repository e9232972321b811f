/*
 * Checks the distance-based route around a waypoint loop, the tracker that moves a car's progress
 * along it, the wrong-way indicator and the reset that puts a car back. Every test builds its
 * circuit and cars through the shared fixture, and those with cars run a first frame so the
 * components can link up before anything is asserted. After that the tests mostly set the car's
 * pose, speed or progress by hand, then call the tracker directly or run a few frames. Most
 * expected places come from a square loop of 40 m, with sides of 10 m.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/race/car_reset.h"
#include "packages/vehicle/control_bindings.h"
#include "race_fixture.h"

namespace {

using engine::Vector3;
using race_test::RaceScene;

// Compares each axis on its own to within 0.1 mm, so a failure names the axis as well as the
// quantity. The checks are non-fatal, and the test goes on after a miss.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

using Route = RaceScene;

TEST_F(Route, StraightRouteWrapsAroundTheClosedLoop) {
    WaypointCircuit& route = Square();
    ASSERT_TRUE(route.IsValid());
    EXPECT_FLOAT_EQ(route.Length(), 40.0f);
    struct Case { float distance; Vector3 position; Vector3 direction; };
    // Distances outside 0 to 40 are brought back by whole laps: 45 and 85 both read as 5, and -5
    // reads as 35, which is halfway down the last side, heading back to the start.
    const Case cases[] = {
        {0, {0, 0, 0}, {1, 0, 0}},     {5, {5, 0, 0}, {1, 0, 0}},   {15, {10, 0, 5}, {0, 0, 1}},
        {35, {0, 0, 5}, {0, 0, -1}},  {45, {5, 0, 0}, {1, 0, 0}},  {-5, {0, 0, 5}, {0, 0, -1}},
        {85, {5, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        WaypointCircuit::RoutePoint point = route.GetRoutePoint(c.distance);
        ExpectNear(point.position, c.position, "position");
        ExpectNear(point.direction, c.direction, "direction");
    }
}

TEST_F(Route, SmoothRoutePassesThroughEveryWaypoint) {
    WaypointCircuit& route = Circuit({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
    // Waypoint distances add up the straight sides even on the smooth route, so the corners stay
    // at 0, 10 and 20 although the curve between them is longer.
    ExpectNear(route.GetRoutePosition(0), {0, 0, 0}, "first");
    ExpectNear(route.GetRoutePosition(10), {10, 0, 0}, "second");
    ExpectNear(route.GetRoutePosition(20), {10, 0, 10}, "third");
    // Between the corners the spline bulges outwards, off the straight side.
    EXPECT_LT(route.GetRoutePosition(5).z, 0.0f);
}

TEST_F(Route, RoutePointIsThePositionThereAndTheWayToThePositionJustAhead) {
    // Read together, the two positions come out as each reads alone: at and next to the
    // waypoints' distances, where the point ahead lies on the next segment, and round the wrap.
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "straight");
        WaypointCircuit& route = Circuit({{0, 0, 0}, {10, 0, 0}, {12, 1, 9}, {3, 0, 14}, {-4, 0, 6}}, smooth);
        ASSERT_TRUE(route.IsValid());
        std::vector<float> distances;
        float along = 0.0f;
        const std::vector<engine::Transform*> waypoints = route.Waypoints();
        // One pass more than there are waypoints: the last has the full loop length in `along`, so
        // the seam where the route wraps is probed like any other corner.
        for (size_t i = 0; i <= waypoints.size(); ++i) {
            for (float d : {along, along - 0.05f, std::nextafter(along, -1e9f), along + 0.01f}) distances.push_back(d);
            // Distances whose point ahead falls on the waypoint itself, or just either side of it.
            float d = along - 0.1f;
            // Steps four floats down, so the next loop records nine neighbouring values: four
            // below the distance, the distance itself and four above. Rounding could put the point
            // ahead on either segment here.
            for (int k = 0; k < 4; ++k) d = std::nextafter(d, -1e9f);
            for (int k = 0; k < 9; ++k, d = std::nextafter(d, 1e9f)) distances.push_back(d);
            if (i < waypoints.size())
                along += Vector3::Distance(waypoints[i]->position(), waypoints[(i + 1) % waypoints.size()]->position());
        }
        // The loop is about 47.5 m long, so this sweep starts more than a lap before the first
        // waypoint and ends in the third lap.
        for (float d = -50.0f; d < 120.0f; d += 0.73f) distances.push_back(d);
        for (float d : distances) {
            const WaypointCircuit::RoutePoint point = route.GetRoutePoint(d);
            const Vector3 position = route.GetRoutePosition(d);
            // Exact equality is intended, here and for the direction: a tolerance would hide a
            // combined lookup that picks another segment or rounds differently from two separate
            // ones.
            EXPECT_EQ(point.position, position) << d;
            EXPECT_EQ(point.direction, (route.GetRoutePosition(d + 0.1f) - position).Normalized()) << d;
        }
    }
}

TEST_F(Route, RouteThatCannotBeMeasuredKeepsProgressAtZero) {
    const std::vector<std::vector<Vector3>> broken = {
        {{1, 0, 1}},                               // one waypoint
        {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}},       // two at the same place
        {{0, 0, 0}, {0, 0, 0}},                    // no length at all
    };
    for (const auto& points : broken) {
        // The capture has to exist before the circuit is built, or an error logged during the
        // build would be missed.
        engine::Log::Capture log;
        WaypointCircuit& route = Circuit(points);
        EXPECT_FALSE(route.IsValid());
        EXPECT_EQ(route.Length(), 0.0f);
        EXPECT_TRUE(std::isfinite(route.GetRoutePoint(3).position.x));
        // Counted after the validity, length and point queries, so asking a broken route for a
        // point must not log a second error.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);

        Racer car = Car("Car", true, &route);
        runtime->RunFrame();
        car.object->transform().SetPosition({20, 0, 0});
        // Called directly, so each of the ten calls is a real update and not one frame in five.
        // The car stands 20 m away, which would pull the progress off zero if the route were used.
        for (int i = 0; i < 10; ++i) car.tracker->UpdateProgress();
        EXPECT_EQ(car.tracker->progressDistance, 0.0f);
        engine::Destroy(car.object);
        engine::Destroy(route.gameObject());
        runtime->RunFrame();
    }
}

using ProgressTracker = RaceScene;

TEST_F(ProgressTracker, ProgressFollowsTheCarByHalfTheGapOnEveryFifthFrame) {
    WaypointCircuit& route = Square();
    Racer car = Car("Player", true, &route);
    runtime->RunFrame();
    ASSERT_TRUE(car.tracker->target);
    EXPECT_EQ(car.tracker->target->gameObject().name(), "Player Waypoint Target");
    EXPECT_TRUE(car.tracker->isPlayer);

    // Standing still at the start keeps the progress at 0.
    runtime->RunFrames(10);
    EXPECT_EQ(car.tracker->progressDistance, 0.0f);

    // 8 m ahead along the route: each update closes half of the gap, one frame in five.
    car.object->transform().SetPosition({8, 0, 0});
    // Sets the phase of the five-frame cycle, which the frames run so far have left at some other
    // count. From 0, four frames pass without an update and the fifth makes one.
    car.tracker->cycle = 0;
    runtime->RunFrames(4);
    EXPECT_EQ(car.tracker->progressDistance, 0.0f);
    runtime->RunFrame();
    // Half of the 8 m gap gives 4; the next update adds half of the remaining 4 m and gives 6.
    EXPECT_FLOAT_EQ(car.tracker->progressDistance, 4.0f);
    runtime->RunFrames(5);
    EXPECT_FLOAT_EQ(car.tracker->progressDistance, 6.0f);
    // The target is placed ahead of the progress along the route.
    EXPECT_GT(car.tracker->target->position().x, 6.0f);
}

TEST_F(ProgressTracker, DrivingBackLosesProgressOnlyMoreThanFiveMetresBehind) {
    WaypointCircuit& route = Square();
    Racer car = Car("Player", true, &route);
    runtime->RunFrame();
    // Progress is set by hand and updated by direct calls, so the results do not depend on the
    // five-frame cycle.
    car.tracker->progressDistance = 8.0f;
    car.object->transform().SetPosition({4, 0, 0});  // 4 m behind: kept
    car.tracker->UpdateProgress();
    EXPECT_FLOAT_EQ(car.tracker->progressDistance, 8.0f);
    car.object->transform().SetPosition({1, 0, 0});  // 7 m behind: half of it lost
    car.tracker->UpdateProgress();
    // The car is 8 - 1 = 7 m behind, and half of that is taken off: 8 - 3.5 = 4.5.
    EXPECT_FLOAT_EQ(car.tracker->progressDistance, 4.5f);

    // Across the line the distance keeps growing instead of wrapping.
    car.tracker->progressDistance = 39.0f;
    // Progress 39 is 1 m short of the start line and the car is 3 m past it. A wrapped result
    // would be below 40.
    car.object->transform().SetPosition({3, 0, 0});
    car.tracker->UpdateProgress();
    EXPECT_GT(car.tracker->progressDistance, 40.0f);
}

TEST_F(ProgressTracker, PointToPointHopsToTheNextWaypointWhenClose) {
    WaypointCircuit& route = Square();
    Racer car = Car("Player", true, &route);
    // Set before the first frame, because that frame already makes the first hop.
    car.tracker->progressStyle = WaypointProgressTracker::ProgressStyle::PointToPoint;
    runtime->RunFrame();
    EXPECT_EQ(car.tracker->progressNum, 1);  // standing on waypoint 0: already within 4 m
    ExpectNear(car.tracker->target->position(), {10, 0, 0}, "target");
    car.object->transform().SetPosition({7, 0, 0});
    runtime->RunFrame();
    EXPECT_EQ(car.tracker->progressNum, 2);
    ExpectNear(car.tracker->target->position(), {10, 0, 10}, "target");
    // This style takes up the whole 7 m in a single frame, where the other would close half of it
    // on every fifth.
    EXPECT_FLOAT_EQ(car.tracker->progressDistance, 7.0f);
}

TEST_F(ProgressTracker, ComputerDriverSteersAtTheTargetAndTakesARacerName) {
    WaypointCircuit& route = Square();
    // Called for its effect of putting a ranking in the scene before the tracker's first frame;
    // the reference itself is not needed.
    Rank& ranking = Ranking();
    (void)ranking;
    Racer opponent = Car("Opponent", false, &route);
    runtime->RunFrame();
    auto* driver = opponent.object->GetComponent<vehicle::CarAIControl>();
    ASSERT_TRUE(driver->target);
    // Both must hold the same object, so that wherever the tracker moves its target, the driver
    // steers there.
    EXPECT_EQ(driver->target.Get(), opponent.tracker->target.Get());
    EXPECT_FALSE(opponent.tracker->isPlayer);
    EXPECT_NE(opponent.tracker->racerName, "Opponent");
}

TEST_F(ProgressTracker, WrongWayIndicatorByHeadingSpeedAndTime) {
    WaypointCircuit& route = Square();
    Ranking();
    // Has to be in place before the first frame, after which the tracker is expected to hold the
    // same object.
    rank->wrongwayText = scene().CreateObject("WrongWay");
    Racer car = Car("Player", true, &route);
    runtime->RunFrame();
    ASSERT_EQ(car.tracker->wrongwayText.Get(), rank->wrongwayText.Get());
    const float dt = engine::Time::DeltaTime();
    ASSERT_GT(dt, 0.0f);
    // The number of checks that add up to half a second, plus one: about 31 with frames of 1/60 s.
    const int checksToShow = static_cast<int>(std::ceil(0.5f / dt)) + 1;

    struct Case { float targetHeading; float carHeading; float speed; bool wrongWay; };
    // Heading gaps from 120 to 230 degrees count as the wrong way, while 100 and 250 do not.
    // Headings of 300 and 90 differ by 210 and count; 350 and 10 differ by 340, only 20 the short
    // way round, and do not. At 1.9 m/s even a gap of 180 is ignored.
    const Case cases[] = {
        {0, 180, 5, true},   {90, 270, 5, true},  {0, 120, 5, true},  {0, 230, 5, true},
        {0, 100, 5, false},  {0, 250, 5, false},  {0, 0, 5, false},   {0, 180, 1.9f, false},
        {300, 90, 5, true},  {350, 10, 5, false},
    };
    for (const Case& c : cases) {
        car.tracker->wrongwayTimer = 0.0f;
        car.tracker->target->SetEulerAngles({0, c.targetHeading, 0});
        car.object->transform().SetEulerAngles({0, c.carHeading, 0});
        // The velocity points along x whatever the heading, so only its size matters to the check.
        car.body->SetVelocity({c.speed, 0, 0});
        // Direct calls keep the headings and speed as set; whole frames would let the tracker
        // place its target anew and the physics move the car.
        for (int i = 0; i < checksToShow - 1; ++i) car.tracker->ChackForWrongWay();
        // Also proves that an indicator shown by the case before has gone, since the timer started
        // again from zero.
        EXPECT_FALSE(rank->wrongwayText->activeSelf()) << c.targetHeading << " " << c.carHeading;
        car.tracker->ChackForWrongWay();
        car.tracker->ChackForWrongWay();
        EXPECT_EQ(rank->wrongwayText->activeSelf(), c.wrongWay) << c.targetHeading << " " << c.carHeading;
    }

    // Back along the route: the indicator goes at the first check after the timer reset.
    car.object->transform().SetEulerAngles({0, 180, 0});
    car.tracker->target->SetEulerAngles({0, 0, 0});
    car.body->SetVelocity({5, 0, 0});
    for (int i = 0; i < checksToShow + 1; ++i) car.tracker->ChackForWrongWay();
    ASSERT_TRUE(rank->wrongwayText->activeSelf());
    car.object->transform().SetEulerAngles({0, 0, 0});
    car.tracker->ChackForWrongWay();  // timer reset; shown from the timer before it
    EXPECT_TRUE(rank->wrongwayText->activeSelf());
    car.tracker->ChackForWrongWay();
    EXPECT_FALSE(rank->wrongwayText->activeSelf());
}

TEST_F(ProgressTracker, ResetPutsTheCarBackOnTheRouteBehindItsProgress) {
    WaypointCircuit& route = Square();
    Racer car = Car("Player", true, &route);
    auto* reset = scene().CreateObject("Reset")->AddComponent<CarReset>();
    runtime->RunFrame();
    car.tracker->progressDistance = 18.0f;
    // Far off the route and below the road. The reset goes by the progress, not by where the car
    // lies.
    car.object->transform().SetPosition({30, -2, 30});
    car.object->transform().SetEulerAngles({0, 0, 170});  // on its roof
    car.body->SetVelocity({3, 0, 0});

    car.car->canControl = false;  // before "GO": no reset
    // A refused reset must not start the cooldown: the call right after control is given has to
    // succeed.
    EXPECT_FALSE(reset->ResetPlayerCar());
    car.car->canControl = true;
    ASSERT_TRUE(reset->ResetPlayerCar());
    // The car goes 5 m behind its progress: 18 - 5 = 13 m, which is 3 m up the second side, and
    // half a metre above the route. It faces along that side.
    ExpectNear(car.object->transform().position(), {10, 0.5f, 3}, "position");
    ExpectNear(car.object->transform().forward(), {0, 0, 1}, "facing");
    ExpectNear(car.object->transform().up(), {0, 1, 0}, "upright");
    EXPECT_EQ(car.body->velocity(), Vector3{});
    EXPECT_FLOAT_EQ(car.tracker->progressDistance, 13.0f);
    EXPECT_FALSE(reset->ResetPlayerCar());  // within the cooldown
    runtime->RunFrames(200);
    EXPECT_TRUE(reset->ResetPlayerCar());
}

// The reset key (R by default, or where the controls file puts it) does what the button does.
TEST_F(ProgressTracker, ResetKeyPutsTheCarBack) {
    WaypointCircuit& route = Square();
    Racer car = Car("Player", true, &route);
    scene().CreateObject("Reset")->AddComponent<CarReset>();
    runtime->RunFrame();
    // Without control the reset is refused, and the key would seem to do nothing.
    car.car->canControl = true;
    car.tracker->progressDistance = 18.0f;
    car.object->transform().SetPosition({30, -2, 30});
    runtime->RunFrame();
    ExpectNear(car.object->transform().position(), {30, -2, 30}, "untouched without the key");

    engine::Input::KeyDown(engine::KeyCode::R);
    engine::Input::BeginFrame();  // this runtime has no input step of its own
    runtime->RunFrame();
    engine::Input::KeyUp(engine::KeyCode::R);
    // The same place as in the test above, which holds only while the progress is still 18. More
    // frames before this point could reach a progress update and shift it.
    ExpectNear(car.object->transform().position(), {10, 0.5f, 3}, "after R");

    vehicle::ControlBindings moved;
    moved.reset = {engine::KeyCode::T};
    // The bindings are set through a static call and not on this scene, so they have to be put
    // back at the end.
    vehicle::ControlBindings::Use(moved);
    runtime->RunFrames(200);  // past the cooldown
    car.object->transform().SetPosition({30, -2, 30});
    engine::Input::KeyDown(engine::KeyCode::R);
    engine::Input::BeginFrame();  // this runtime has no input step of its own
    runtime->RunFrame();
    engine::Input::KeyUp(engine::KeyCode::R);
    ExpectNear(car.object->transform().position(), {30, -2, 30}, "R no longer bound");
    engine::Input::KeyDown(engine::KeyCode::T);
    engine::Input::BeginFrame();
    runtime->RunFrame();
    engine::Input::KeyUp(engine::KeyCode::T);
    engine::Input::BeginFrame();
    vehicle::ControlBindings::Use({});
    // Only the height is checked, because the progress may have changed over the 200 frames. A
    // reset leaves the car near 0.5; without one it would still be near -2.
    EXPECT_LT(car.object->transform().position().y, 1.0f);
    EXPECT_GT(car.object->transform().position().y, 0.0f) << "moved by T";
}

}  // namespace
