#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "packages/racekit/racer_marker.h"

namespace {

using engine::Vector3;
using racekit::RacerMarker;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Drives its object forward and round in Update, as a car does.
class Driver : public engine::Component {
public:
    void Update() override {
        transform().Translate({0, 0.5f, 2});
        transform().Rotate({0, 5, 0});
    }
};

class RacerMarkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        car = runtime.CreateObject("Car");
        car->transform().SetPosition({10, 3, 20});
    }
    RacerMarker* MakeMarker(const char* name, Vector3 authoredScale, engine::Quaternion authoredRotation = {}) {
        engine::SceneObject* object = runtime.CreateObject(name);
        object->transform().SetLocalScale(authoredScale);
        object->transform().SetLocalRotation(authoredRotation);
        return object->AddComponent<RacerMarker>();
    }
    engine::Runtime runtime;
    engine::SceneObject* car = nullptr;
};

TEST_F(RacerMarkerTest, FollowsItsCarInTheSameFrameAtItsHeight) {
    RacerMarker* player = MakeMarker("PlayerMarker", {2, 2, 2});
    player->height = -40;
    player->scale = 1.5f;
    player->SetTarget(&car->transform());
    // An arrow laid flat: its forward points down, its up along the way it points.
    RacerMarker* above = MakeMarker("AboveMarker", {1, 1, 1}, engine::Quaternion::Euler(90, 0, 0));
    above->height = 5;
    above->heightAboveTarget = true;
    above->SetTarget(&car->transform());
    car->AddComponent<Driver>();  // after the markers, so it moves the car after anything they do in Update

    for (int frame = 0; frame < 20; ++frame) {
        runtime.RunFrame();
        SCOPED_TRACE(frame);
        const Vector3 at = car->transform().position();
        // Where the car is after this frame's Update, not where it was a frame ago.
        ExpectNear(player->transform().position(), {at.x, -40, at.z});
        ExpectNear(above->transform().position(), {at.x, at.y + 5, at.z});
        // Turned with the car's heading, level however the car tilts.
        Vector3 heading = car->transform().forward();
        heading.y = 0;
        ExpectNear(player->transform().forward(), heading.Normalized());
        // The flat arrow stays flat and points along the heading.
        ExpectNear(above->transform().up(), heading.Normalized());
        ExpectNear(above->transform().forward(), Vector3::Down());
    }
    ExpectNear(player->transform().localScale(), {3, 3, 3});
    // A new factor scales from the authored size; it never compounds.
    player->scale = 0.5f;
    runtime.RunFrames(3);
    ExpectNear(player->transform().localScale(), {1, 1, 1});
    ExpectNear(above->transform().localScale(), {1, 1, 1});
}

TEST_F(RacerMarkerTest, TurnsToEveryHeadingAsALookAlongItWould) {
    const engine::Quaternion authored = engine::Quaternion::Euler(90, 0, 30);
    RacerMarker* marker = MakeMarker("Marker", {1, 1, 1}, authored);
    marker->SetTarget(&car->transform());
    // Headings all round, both sides of the backward-pointing range (beyond 120 degrees from
    // forward), straight back, again after a stop at the same heading, and under a car that
    // pitches and rolls.
    struct Case {
        float yaw, pitch, roll;
    };
    const Case cases[] = {{0, 0, 0},     {45, 0, 0},     {90, 0, 0},   {119.9f, 0, 0}, {120, 0, 0},
                          {120.1f, 0, 0}, {150, 0, 0},   {179.99f, 0, 0}, {180, 0, 0},  {180, 0, 0},
                          {-150, 0, 0},  {-120, 0, 0},  {-90, 0, 0},  {-1e-3f, 0, 0}, {200, 30, -20},
                          {10, -60, 45},  {10, -60, 45}, {0, 0, 0}};
    for (const Case& c : cases) {
        car->transform().SetRotation(engine::Quaternion::Euler(c.pitch, c.yaw, c.roll));
        runtime.RunFrame();
        Vector3 heading = car->transform().forward();
        heading.y = 0;
        const engine::Quaternion expected = engine::Quaternion::LookRotation(heading) * authored;
        const engine::Quaternion turned = marker->transform().rotation();
        SCOPED_TRACE(c.yaw);
        // The same quaternion, not only the same turn: the sign follows LookRotation's too.
        EXPECT_NEAR(turned.x, expected.x, 2e-6f);
        EXPECT_NEAR(turned.y, expected.y, 2e-6f);
        EXPECT_NEAR(turned.z, expected.z, 2e-6f);
        EXPECT_NEAR(turned.w, expected.w, 2e-6f);
    }
}

TEST_F(RacerMarkerTest, BadScaleIsRefusedAndAGoneCarTakesItsMarker) {
    RacerMarker* marker = MakeMarker("Marker", {2, 2, 2});
    marker->SetTarget(&car->transform());
    marker->scale = 3;
    runtime.RunFrame();
    {
        engine::Log::Capture log;
        for (float bad : {0.0f, -1.0f, std::nanf("")}) {
            marker->scale = bad;
            runtime.RunFrames(2);
            ExpectNear(marker->transform().localScale(), {6, 6, 6});
        }
        EXPECT_EQ(log.Entries().size(), 3u);  // one line for each bad value, not one per frame
        EXPECT_TRUE(log.Contains("Marker"));
    }
    engine::Ref<RacerMarker> held(marker);
    engine::Destroy(*car);
    runtime.RunFrames(2);
    EXPECT_FALSE(held);
}

}  // namespace
