/*
 * Builds routes from short lists of points and checks what they report: length, the point and
 * direction at a distance, and the distance nearest to a place in the world. The fixture makes a
 * route on its own object in a fresh runtime, and the tests then read it, sometimes editing it
 * between readings. Expected values come from tables worked by hand for simple shapes, and from a
 * plain scan over the sampled segments for harder ones. Unchecked readings, and readings that
 * carry a segment from one call to the next, are held against the ordinary ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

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

// The tolerance applies to each axis on its own, not to the distance between the two points. A
// component that is not a number fails, since no comparison with it holds.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = EPS) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class RoadPathTest : public ::testing::Test {
protected:
    // Sets the placement and both flags before the points, so a test's first reading sees the
    // finished route. The object's name matters: the test of invalid routes looks for it in the
    // logged message.
    RoadPath* MakePath(std::vector<Vector3> points, bool closed, bool smooth = false, Vector3 at = {}) {
        engine::SceneObject* object = runtime.CreateObject("Route");
        object->transform().SetPosition(at);
        auto* route = object->AddComponent<RoadPath>();
        route->closed = closed;
        route->smooth = smooth;
        route->SetPoints(std::move(points));
        return route;
    }
    // Built anew for each test along with the fixture, so routes and objects from one test are not
    // there in the next. The raw pointers from MakePath are used only while it lives.
    engine::Runtime runtime;
};

// A 10 m square, clockwise seen from above, and a 10 m straight line along +X.
const std::vector<Vector3> SQUARE = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
// The middle point splits the line unevenly, 4 m and 6 m, so a reading that took the segments as
// equally long would miss: distance 7 is 3 m into the second one.
const std::vector<Vector3> LINE = {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}};

TEST_F(RoadPathTest, PointsAndDirectionsAlongStraightRoutes) {
    RoadPath* square = MakePath(SQUARE, true);
    RoadPath* line = MakePath(LINE, false);
    EXPECT_TRUE(square->IsValid());
    EXPECT_FLOAT_EQ(square->Length(), 40.0f);  // the closing side counts
    EXPECT_FLOAT_EQ(line->Length(), 10.0f);

    // One reading: d may lie before the start or past the end, and the instruction says how it is
    // brought back onto the route.
    struct Case {
        const char* label;
        RoadPath* route;
        float d;
        EndOfPathInstruction instruction;
        Vector3 point, direction;
    };
    const Vector3 north{0, 0, 1}, east{1, 0, 0}, south{0, 0, -1}, west{-1, 0, 0};
    // Worked by hand from lengths 40 and 10. Loop wraps: -5 on the square becomes 35, which is 5 m
    // into the closing side, and 292 leaves 12 after seven laps. ReverseLoop has a period of twice
    // the length: 13 on the line is 3 m into the way back, so the point is 7 and the direction is
    // turned round, while 20 is a full period and reads as 0, facing forward. Stop clamps: 55 on
    // the square gives the start corner but keeps the closing side's direction, west.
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
        // The pose must agree with the two separate readings, so callers can take either.
        const RoadPath::Pose pose = c.route->GetPoseAtDistance(c.d, c.instruction);
        ExpectNear(pose.point, c.point);
        ExpectNear(pose.direction, c.direction);
        // The unchecked calls below are made only once the route is known to be valid; an invalid
        // one ends the test here.
        ASSERT_TRUE(c.route->IsValid());
        const RoadPath::Pose unchecked = c.route->UncheckedPoseAtDistance(c.d, c.instruction);
        EXPECT_TRUE(unchecked.point == pose.point && unchecked.direction == pose.direction);
        EXPECT_EQ(c.route->UncheckedLength(), c.route->Length());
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
    // The sides of the square start at 0, 10, 20 and 30. For {7, 0, -2} the nearest place is on
    // the closing side, which runs from x = 10 back to x = 0, so it is 3 m in and the answer is
    // 33. The start corner belongs to both the first and the closing side, at 0 and at 40, and 0
    // is the one expected. Beyond the ends of the open line the answer is held at 0 or 10.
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
    // The point is 2 m outside the third side and 5 m from both of that side's corners measured
    // along it, so the answer lies inside a segment and not on a corner.
    ExpectNear(square->GetClosestPointOnPath({12, 0, 5}), {10, 0, 5});
}

// Each change here is followed directly by a reading, with no call in between that tells the route
// to rebuild. A route that kept old samples after a move, a turn or an edit would fail at the next
// check.
TEST_F(RoadPathTest, RouteIsInWorldSpaceAndFollowsChanges) {
    RoadPath* line = MakePath(LINE, false, false, {100, 0, 0});
    ExpectNear(line->GetPointAtDistance(5), {105, 0, 0});
    // Turned a quarter right (clockwise from above): +X turns to -Z.
    line->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    // The local point (5, 0, 0) turns to (0, 0, -5) and is then moved by the object's position,
    // (100, 0, 0).
    ExpectNear(line->GetPointAtDistance(5), {100, 0, -5});
    EXPECT_NEAR(line->GetClosestDistanceAlongPath({100, 0, -8}), 8.0f, EPS);
    // Moved through a parent, and its points edited in place: read anew either way.
    engine::SceneObject* holder = runtime.CreateObject("Holder");
    // The second argument keeps the object where it is in the world, which the unchanged point on
    // the next line confirms.
    line->transform().SetParent(&holder->transform(), true);
    ExpectNear(line->GetPointAtDistance(5), {100, 0, -5});
    holder->transform().SetPosition({0, 20, 0});
    ExpectNear(line->GetPointAtDistance(5), {100, 20, -5});
    // Writes straight into the list without going through SetPoints. The line now runs 4 m and
    // then 16 m, so its length is 20.
    line->points.back() = {20, 0, 0};
    EXPECT_NEAR(line->Length(), 20.0f, EPS);
    ExpectNear(line->GetPointAtDistance(15), {100, 20, -15});

    // Points from children, in order, moved at run time.
    engine::SceneObject* object = runtime.CreateObject("Children");
    // No points are given, so the children's positions make the route.
    auto* route = object->AddComponent<RoadPath>();
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{0, 0, 6}})
        runtime.CreateObject("Point", object)->transform().SetLocalPosition(p);
    EXPECT_FLOAT_EQ(route->Length(), 6.0f);
    // Moves the child itself and leaves the route component untouched; the length must still go
    // from 6 to 9.
    object->transform().GetChild(1)->SetLocalPosition({0, 0, 9});
    EXPECT_FLOAT_EQ(route->Length(), 9.0f);
    runtime.CreateObject("Point", object)->transform().SetLocalPosition({4, 0, 9});  // one more
    EXPECT_FLOAT_EQ(route->Length(), 13.0f);
    object->transform().GetChild(2)->SetAsFirstSibling();  // (4,0,9) (0,0,0) (0,0,9)
    // The order of the siblings is the order of the route. From (4, 0, 9) to the origin is the
    // root of 16 + 81, about 9.85, and the second segment adds 9.
    EXPECT_NEAR(route->Length(), std::sqrt(97.0f) + 9.0f, EPS);
    route->SetPoints({{0, 0, 0}, {3, 0, 0}});  // a points list takes over from the children
    EXPECT_FLOAT_EQ(route->Length(), 3.0f);
}

// The distance a scan of every sampled segment gives: the nearest segment, the earliest one of
// those equally near.
float ScanClosestDistance(const RoadPath& route, Vector3 world) {
    const std::vector<Vector3>& s = route.Samples();
    // Distance from the start to each sample, added up in floats from the first segment on. The
    // order of the additions matters, because the results are later compared without a tolerance.
    std::vector<float> along{0.0f};
    for (size_t i = 0; i + 1 < s.size(); ++i) along.push_back(along.back() + Vector3::Distance(s[i], s[i + 1]));
    float best = std::numeric_limits<float>::infinity(), bestDistance = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        const Vector3 ab = s[i + 1] - s[i];
        const float sqr = ab.SqrMagnitude();
        // Projects the point onto the segment and holds the result between its ends. For a segment
        // from (0, 0, 0) to (0, 0, 10) and the point (1, 3, 4) this is 40 / 100 = 0.4. A segment
        // of no length takes 0, which avoids dividing zero by zero.
        const float u = sqr > 0.0f ? std::clamp(Vector3::Dot(world - s[i], ab) / sqr, 0.0f, 1.0f) : 0.0f;
        const float gap = (s[i] + ab * u - world).SqrMagnitude();
        // Strictly less, so of equally near segments the first one stays. A gap that overflows to
        // infinity is not less than the starting value either, so a point too far away to square
        // leaves the answer at 0.
        if (gap < best) {
            best = gap;
            bestDistance = along[i] + (along[i + 1] - along[i]) * u;
        }
    }
    // On a closed route the end is the start, so the full length is reported as 0.
    if (route.closed && bestDistance >= route.Length()) bestDistance = 0;
    return bestDistance;
}

TEST_F(RoadPathTest, ClosestDistanceIsTheOneEverySegmentScannedGives) {
    // An oval of 40 points far from the origin, a hairpin whose two legs run 2 m apart (a query
    // on the line between them is equally near to both), a figure eight crossing itself, a
    // zigzag and the square.
    std::vector<Vector3> oval, hairpin, eight, zigzag;
    // Forty steps of 9 degrees. The last stops one step short of the full circle, since a 41st
    // point would repeat the first and the closed cases join the ends themselves.
    for (int i = 0; i < 40; ++i) {
        const float a = static_cast<float>(i) / 40.0f * 6.2831853f;
        oval.push_back({1500.0f + 120.0f * std::cos(a), 3.0f * std::sin(3 * a), -800.0f + 60.0f * std::sin(a)});
        eight.push_back({40.0f * std::sin(2 * a), 0, 60.0f * std::sin(a)});
    }
    // The legs run from x = 0 to 120 at z = 0 and back at z = 2. The row of queries further down
    // covers the same x range at z = 1.
    for (int i = 0; i <= 30; ++i) hairpin.push_back({static_cast<float>(i) * 4.0f, 0, 0});
    for (int i = 30; i >= 0; --i) hairpin.push_back({static_cast<float>(i) * 4.0f, 0, 2});
    for (int i = 0; i < 25; ++i) zigzag.push_back({static_cast<float>(i) * 3.0f, 0, (i % 2) * 5.0f});
    struct Case {
        const char* label;
        // A reference, so the point lists above must outlive the table; MakePath takes its own
        // copy of them.
        const std::vector<Vector3>& points;
        bool closed, smooth;
    };
    const Case cases[] = {
        {"closed smooth oval", oval, true, true},    {"open smooth oval", oval, false, true},
        {"closed straight oval", oval, true, false}, {"open straight hairpin", hairpin, false, false},
        {"open smooth hairpin", hairpin, false, true}, {"closed smooth eight", eight, true, true},
        {"closed straight eight", eight, true, false}, {"open straight zigzag", zigzag, false, false},
        {"closed straight square", SQUARE, true, false},
    };
    // A fixed seed, so a failing query comes up again on the next run. The generator is shared by
    // the cases, so each one draws different places.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RoadPath* route = MakePath(c.points, c.closed, c.smooth);
        // Set before the route is first read, so the samples taken below and the answers checked
        // against them come from the same setting.
        route->sampleSpacing = 0.5f;
        ASSERT_TRUE(route->IsValid());
        const std::vector<Vector3>& samples = route->Samples();
        // The bounds start from a real sample, which needs at least one; the validity check above
        // stands guard for that.
        Vector3 low = samples[0], high = samples[0];
        for (const Vector3& p : samples) {
            low = Vector3::Min(low, p);
            high = Vector3::Max(high, p);
        }
        std::vector<Vector3> queries;
        // Every sample and every segment's middle (on the route), ...
        for (size_t i = 0; i + 1 < samples.size(); ++i) {
            queries.push_back(samples[i]);
            queries.push_back((samples[i] + samples[i + 1]) * 0.5f);
        }
        // ... the line midway between the hairpin's legs, ...
        for (int i = 0; i <= 240; ++i) queries.push_back({static_cast<float>(i) * 0.5f, 0, 1});
        // ... and places scattered over and around the route, some far off.
        const Vector3 margin{30, 10, 30};
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 3000; ++i) {
            // The box round the samples widened by the margin on both sides. The square spans 10 m
            // in x, so its queries reach from -30 to 40, a span of 70. The margin in y gives flat
            // routes queries above and below them too.
            const Vector3 span = high - low + margin * 2.0f;
            // The braces fix the order of the three draws as x, y, z, so the sequence does not
            // depend on the compiler.
            queries.push_back(low - margin + Vector3{span.x * unit(random), span.y * unit(random), span.z * unit(random)});
        }
        queries.push_back({1e5f, -3e4f, 2e5f});
        queries.push_back({3e19f, 0, 0});  // too far to square: no segment is nearer than another
        // Counts every mismatch but reports only the first five, which keeps a broken search from
        // flooding the output with thousands of lines.
        int differ = 0;
        for (const Vector3& q : queries)
            if (route->GetClosestDistanceAlongPath(q) != ScanClosestDistance(*route, q) && ++differ <= 5)
                ADD_FAILURE() << "at " << q.x << ", " << q.y << ", " << q.z << ": "
                              << route->GetClosestDistanceAlongPath(q) << " instead of " << ScanClosestDistance(*route, q);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(RoadPathTest, SmoothRoutePassesThroughItsPoints) {
    // One point is raised by 2 m, so the curve is checked in height as well as on the ground.
    const std::vector<Vector3> bends = {{0, 0, 0}, {10, 0, 20}, {30, 0, 25}, {50, 2, 0}, {20, 0, -15}};
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        RoadPath* route = MakePath(bends, closed, true);
        RoadPath* straight = MakePath(bends, closed, false);
        ASSERT_TRUE(route->IsValid());
        // A curve through the same points is longer than the straight segments between them.
        EXPECT_GT(route->Length(), straight->Length());
        // The upper bound catches a curve that swings far out or loops between its points.
        EXPECT_LT(route->Length(), straight->Length() * 1.3f);
        for (const Vector3& p : bends) {
            // There and back: the nearest distance to a given point, read as a point again, must
            // return to it within a millimetre.
            const float d = route->GetClosestDistanceAlongPath(p);
            // The last point of an open route lies at its full length; Stop keeps that distance
            // from being wrapped round to the start.
            ExpectNear(route->GetPointAtDistance(d, STOP), p, 1e-3f);
        }
        // The curve turns smoothly: neighbouring directions, a few centimetres apart, agree.
        const float length = route->Length();
        float worstTurn = 0;
        for (float d = 0; d < length; d += 0.05f) {
            // The second distance can pass the end in the last step. Stop holds it there, so the
            // last pair compares two directions near the end and not one with the start's.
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

TEST_F(RoadPathTest, ReadingFromTheLastSegmentFindsWhatAFreshReadingFinds) {
    // A follower keeps the segment of its last reading; whatever it holds, the pose read is the
    // one a reading without it gives, bit for bit.
    const std::vector<Vector3> bends = {{0, 0, 0}, {10, 0, 20}, {30, 0, 25}, {50, 2, 0}, {20, 0, -15}};
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "straight");
        RoadPath* route = MakePath(bends, true, smooth);
        ASSERT_TRUE(route->IsValid());
        const float length = route->Length();
        // Every sample's own distance (summed as the route sums them), a step either side of it,
        // a drive forward and back round the loop, jumps, and distances off the route.
        const std::vector<Vector3>& samples = route->Samples();
        std::vector<float> distances{0.0f};
        float sum = 0.0f;
        // The running sum is stored after each addition, so there is one distance for each sample,
        // the first being 0.
        for (size_t i = 1; i < samples.size(); ++i) distances.push_back(sum += Vector3::Distance(samples[i - 1], samples[i]));
        std::vector<float> readings;
        // A sample's distance is where one segment hands over to the next, so the neighbouring
        // floats on both sides show whether the choice is off by one. Below 0 and above the length
        // they also leave the route by the smallest possible amount.
        for (float d : distances)
            for (float at : {d, std::nextafter(d, -1.0f), std::nextafter(d, length + 1)}) readings.push_back(at);
        for (float d = 0; d < 2 * length; d += 0.37f) readings.push_back(d);
        for (float d = length; d > -length; d -= 0.53f) readings.push_back(d);
        // Both zeros are included, as well as a distance many laps away and one before the start.
        for (float d : {0.5f * length, 3.0f, length - 0.001f, length, 0.0f, -0.0f, 1e9f, -7.5f}) readings.push_back(d);
        for (EndOfPathInstruction instruction : {LOOP, REVERSE, STOP}) {
            // With n samples the segments are numbered 0 to n - 2. The first three starting values
            // are in range; the other two are past the end, and a reading must cope with them as
            // well.
            for (size_t start : {size_t{0}, samples.size() / 2, samples.size() - 2, samples.size(), size_t{1} << 40}) {
                // Carried through the whole list of readings, so each one starts from what the
                // last one left, near by on the drives and far off on the jumps.
                size_t segment = start;
                for (float d : readings) {
                    const RoadPath::Pose expected = route->GetPoseAtDistance(d, instruction);
                    const RoadPath::Pose pose = route->UncheckedPoseAtDistance(d, instruction, segment);
                    ASSERT_EQ(pose.point, expected.point) << d << " from segment " << start;
                    ASSERT_EQ(pose.direction, expected.direction) << d << " from segment " << start;
                    // The reading writes the segment back, and whatever came in, what comes out
                    // must be a real one.
                    ASSERT_LT(segment, samples.size() - 1);
                }
            }
        }
    }
}

TEST_F(RoadPathTest, InvalidRoutesReadAsTheirFirstPointAndAreLoggedOnce) {
    struct Case {
        const char* label;
        std::vector<Vector3> points;
        bool closed;
        // A piece of the message that names the fault, with the indices of the points involved.
        const char* fault;
        Vector3 point;  // what every point reads as
    };
    const float nan = std::nanf("");
    // The object stands at (7, 0, 7) turned a quarter right, so the local point (1, 0, 0) reads as
    // (7, 0, 6) and (2, 0, 2) as (9, 0, 5). With no points the object's own position is expected.
    // The closed case names points 2 and 0, the pair joined by the closing side.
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
        // Opened before the route exists, so a message logged while it is being set up counts too.
        engine::Log::Capture log;
        RoadPath* route = MakePath(c.points, c.closed, true, {7, 0, 7});
        route->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
        // An invalid route has no direction of its own; the object's forward is expected in its
        // place.
        const Vector3 forward = route->transform().forward();
        // Three rounds of the same readings, so a message repeated on each call would show in the
        // count below.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(route->IsValid());
            EXPECT_EQ(route->Length(), 0.0f);
            for (float d : {0.0f, 3.0f, -3.0f, nan}) {
                const Vector3 point = route->GetPointAtDistance(d, REVERSE);
                ASSERT_TRUE(Finite(point));
                ExpectNear(point, c.point);
                ExpectNear(route->GetDirectionAtDistance(d), forward);
                const RoadPath::Pose pose = route->GetPoseAtDistance(d, REVERSE);
                ExpectNear(pose.point, c.point);
                ExpectNear(pose.direction, forward);
            }
            EXPECT_EQ(route->GetClosestDistanceAlongPath({1, 2, 3}), 0.0f);
        }
        // Must hold before the entry is indexed, so a wrong count ends the test here.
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
