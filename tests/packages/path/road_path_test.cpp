#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "packages/path/road_path.h"

namespace {

using engine::Vector3;
using path::EndOfPathInstruction;
using path::RoadPath;

constexpr float EPS = 1e-4f;
constexpr EndOfPathInstruction LOOP = EndOfPathInstruction::Loop;
constexpr EndOfPathInstruction REVERSE = EndOfPathInstruction::ReverseLoop;
constexpr EndOfPathInstruction STOP = EndOfPathInstruction::Stop;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = EPS) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class RoadPathTest : public ::testing::Test {
protected:
    RoadPath* MakePath(std::vector<Vector3> points, bool closed, bool smooth = false, Vector3 at = {}) {
        engine::SceneObject* object = runtime.CreateObject("Route");
        object->transform().SetPosition(at);
        auto* route = object->AddComponent<RoadPath>();
        route->closed = closed;
        route->smooth = smooth;
        route->SetPoints(std::move(points));
        return route;
    }
    engine::Runtime runtime;
};

// A 10 m square, clockwise seen from above, and a 10 m straight line along +X.
const std::vector<Vector3> SQUARE = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
const std::vector<Vector3> LINE = {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}};

TEST_F(RoadPathTest, PointsAndDirectionsAlongStraightRoutes) {
    RoadPath* square = MakePath(SQUARE, true);
    RoadPath* line = MakePath(LINE, false);
    EXPECT_TRUE(square->IsValid());
    EXPECT_FLOAT_EQ(square->Length(), 40.0f);  // the closing side counts
    EXPECT_FLOAT_EQ(line->Length(), 10.0f);

    struct Case {
        const char* label;
        RoadPath* route;
        float d;
        EndOfPathInstruction instruction;
        Vector3 point, direction;
    };
    const Vector3 north{0, 0, 1}, east{1, 0, 0}, south{0, 0, -1}, west{-1, 0, 0};
    const Case cases[] = {
        {"square start", square, 0, LOOP, {0, 0, 0}, north},
        {"square first side", square, 5, LOOP, {0, 0, 5}, north},
        {"square corner takes the next side", square, 10, LOOP, {0, 0, 10}, east},
        {"square third side", square, 25, STOP, {10, 0, 5}, south},
        {"square closing side", square, 35, LOOP, {5, 0, 0}, west},
        {"square loop past the end", square, 45, LOOP, {0, 0, 5}, north},
        {"square loop before the start", square, -5, LOOP, {5, 0, 0}, west},
        {"square loop many laps", square, 40 * 7 + 12, LOOP, {2, 0, 10}, east},
        {"square reverse past the end runs back", square, 45, REVERSE, {5, 0, 0}, east},
        {"square reverse second lap forward again", square, 85, REVERSE, {0, 0, 5}, north},
        {"square stop past the end", square, 55, STOP, {0, 0, 0}, west},
        {"line middle", line, 7, LOOP, {7, 0, 0}, east},
        {"line loop wraps to the start", line, 13, LOOP, {3, 0, 0}, east},
        {"line reverse past the end", line, 13, REVERSE, {7, 0, 0}, west},
        {"line reverse before the start is on a way back", line, -3, REVERSE, {3, 0, 0}, west},
        {"line reverse back at the start turns forward", line, 20, REVERSE, {0, 0, 0}, east},
        {"line stop past the end", line, 13, STOP, {10, 0, 0}, east},
        {"line stop before the start", line, -3, STOP, {0, 0, 0}, east},
        {"not a number reads as the start", line, std::nanf(""), STOP, {0, 0, 0}, east},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectNear(c.route->GetPointAtDistance(c.d, c.instruction), c.point);
        ExpectNear(c.route->GetDirectionAtDistance(c.d, c.instruction), c.direction);
    }
}

TEST_F(RoadPathTest, ClosestDistanceAlongTheRoute) {
    RoadPath* square = MakePath(SQUARE, true);
    RoadPath* line = MakePath(LINE, false);
    struct Case {
        const char* label;
        RoadPath* route;
        Vector3 world;
        float distance;
    };
    const Case cases[] = {
        {"beside the first side", square, {1, 3, 4}, 4},
        {"outside a corner", square, {12, 0, 12}, 20},
        {"beside the closing side", square, {7, 0, -2}, 33},
        {"just inside the start, on the closing side", square, {0.5f, 0, -1}, 39.5f},
        {"the start of a closed route is 0, not its length", square, {-1, 0, -1}, 0},
        {"before an open start", line, {-5, 1, 0}, 0},
        {"past an open end", line, {15, 0, 2}, 10},
        {"above the middle", line, {6, 5, 0}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(c.route->GetClosestDistanceAlongPath(c.world), c.distance, EPS);
    }
    ExpectNear(square->GetClosestPointOnPath({12, 0, 5}), {10, 0, 5});
}

TEST_F(RoadPathTest, RouteIsInWorldSpaceAndFollowsChanges) {
    RoadPath* line = MakePath(LINE, false, false, {100, 0, 0});
    ExpectNear(line->GetPointAtDistance(5), {105, 0, 0});
    // Turned a quarter right (clockwise from above): +X turns to -Z.
    line->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    ExpectNear(line->GetPointAtDistance(5), {100, 0, -5});
    EXPECT_NEAR(line->GetClosestDistanceAlongPath({100, 0, -8}), 8.0f, EPS);
    // Moved through a parent, and its points edited in place: read anew either way.
    engine::SceneObject* holder = runtime.CreateObject("Holder");
    line->transform().SetParent(&holder->transform(), true);
    ExpectNear(line->GetPointAtDistance(5), {100, 0, -5});
    holder->transform().SetPosition({0, 20, 0});
    ExpectNear(line->GetPointAtDistance(5), {100, 20, -5});
    line->points.back() = {20, 0, 0};
    EXPECT_NEAR(line->Length(), 20.0f, EPS);
    ExpectNear(line->GetPointAtDistance(15), {100, 20, -15});

    // Points from children, in order, moved at run time.
    engine::SceneObject* object = runtime.CreateObject("Children");
    auto* route = object->AddComponent<RoadPath>();
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 0, 6}})
        runtime.CreateObject("Point", object)->transform().SetLocalPosition(p);
    EXPECT_FLOAT_EQ(route->Length(), 6.0f);
    object->transform().GetChild(1)->SetLocalPosition({0, 0, 9});
    EXPECT_FLOAT_EQ(route->Length(), 9.0f);
    route->SetPoints({{0, 0, 0}, {3, 0, 0}});  // a points list takes over from the children
    EXPECT_FLOAT_EQ(route->Length(), 3.0f);
}

TEST_F(RoadPathTest, SmoothRoutePassesThroughItsPoints) {
    const std::vector<Vector3> bends = {{0, 0, 0}, {10, 0, 20}, {30, 0, 25}, {50, 2, 0}, {20, 0, -15}};
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        RoadPath* route = MakePath(bends, closed, true);
        RoadPath* straight = MakePath(bends, closed, false);
        ASSERT_TRUE(route->IsValid());
        // A curve through the same points is longer than the straight segments between them.
        EXPECT_GT(route->Length(), straight->Length());
        EXPECT_LT(route->Length(), straight->Length() * 1.3f);
        for (const Vector3& p : bends) {
            const float d = route->GetClosestDistanceAlongPath(p);
            ExpectNear(route->GetPointAtDistance(d, STOP), p, 1e-3f);
        }
        // The curve turns smoothly: neighbouring directions, a few centimetres apart, agree.
        const float length = route->Length();
        float worstTurn = 0;
        for (float d = 0; d < length; d += 0.05f) {
            const Vector3 a = route->GetDirectionAtDistance(d, STOP), b = route->GetDirectionAtDistance(d + 0.05f, STOP);
            EXPECT_NEAR(a.Magnitude(), 1.0f, 1e-4f);
            worstTurn = std::max(worstTurn, Vector3::Angle(a, b));
        }
        EXPECT_LT(worstTurn, 2.0f);
        if (closed) {
            // No kink where the loop joins itself.
            EXPECT_LT(Vector3::Angle(route->GetDirectionAtDistance(-0.05f), route->GetDirectionAtDistance(0.05f)), 2.0f);
        }
    }
}

TEST_F(RoadPathTest, InvalidRoutesReadAsTheirFirstPointAndAreLoggedOnce) {
    struct Case {
        const char* label;
        std::vector<Vector3> points;
        bool closed;
        const char* fault;
        Vector3 point;  // what every point reads as
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"no points", {}, false, "no points", {7, 0, 7}},
        {"one point", {{1, 0, 0}}, false, "only one point", {7, 0, 6}},
        {"a repeated point", {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {5, 0, 5}}, false, "points 1 and 2", {7, 0, 7}},
        {"a closed route ending on its start", {{0, 0, 0}, {0, 0, 5}, {0, 0, 0}}, true, "points 2 and 0", {7, 0, 7}},
        {"all points at one place", {{2, 0, 2}, {2, 0, 2}}, false, "points 0 and 1", {9, 0, 5}},
        {"a point not a number", {{0, 0, 0}, {nan, 0, 1}}, false, "point 1 is not a finite", {7, 0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Log::Capture log;
        RoadPath* route = MakePath(c.points, c.closed, true, {7, 0, 7});
        route->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
        const Vector3 forward = route->transform().forward();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(route->IsValid());
            EXPECT_EQ(route->Length(), 0.0f);
            for (float d : {0.0f, 3.0f, -3.0f, nan}) {
                const Vector3 point = route->GetPointAtDistance(d, REVERSE);
                ASSERT_TRUE(Finite(point));
                ExpectNear(point, c.point);
                ExpectNear(route->GetDirectionAtDistance(d), forward);
            }
            EXPECT_EQ(route->GetClosestDistanceAlongPath({1, 2, 3}), 0.0f);
        }
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].message.find("Route"), std::string::npos) << log.Entries()[0].message;
        EXPECT_TRUE(log.Contains(c.fault)) << log.Entries()[0].message;

        // Mended, it works at once.
        route->closed = false;
        route->SetPoints({{0, 0, 0}, {0, 0, 4}});
        EXPECT_TRUE(route->IsValid());
        EXPECT_NEAR(route->Length(), 4.0f, EPS);
    }
}

}  // namespace
