/*
 * Drives script text in-process against a runtime, with no executable or window. A script line
 * turns the autopilot on for the player's car, frames are run one by one, and the car's place is
 * then measured against the scene's road path. A second script hands control back, and the last
 * test covers scripts that cannot work.
 */
#include <gtest/gtest.h>

#include "app/script_runner.h"
#include "engine/content/scene_file.h"
#include "engine/core/runtime.h"
#include "packages/path/road_path.h"
#include "packages/vehicle/autodrive.h"
#include "packages/vehicle/car_ai_control.h"

namespace {

// Runs the script a frame at a time until it ends (or the frame budget does).
void Play(camber::ScriptRunner& runner, engine::Runtime& runtime, int maxFrames) {
    for (int i = 0; i < maxFrames && !runner.Finished(); ++i) {
        // The step comes before the frame, so what a command sets is there for that frame's
        // updates.
        runner.Step(runtime);
        runtime.RunFrame();
    }
}

TEST(AutodriveTest, PlayerCarLapsTheTestTrackOnTheSteeringLaw) {
    engine::Runtime runtime;
    runtime.LoadScene(engine::BuildList::Load("TestTrack"));
    runtime.RunFrame();
    vehicle::CarController* car = vehicle::FindPlayerCar(runtime);
    ASSERT_TRUE(car);
    auto* route = runtime.FindObjectOfType<path::RoadPath>();
    ASSERT_TRUE(route);

    camber::ScriptRunner runner;
    ASSERT_EQ(runner.LoadText("autodrive on\nwait 15\n", "drive.txt"), "");
    const float start = route->GetClosestDistanceAlongPath(car->transform().position());
    // 1200 frames are 20 s at 60 a second, which leaves room over the 15 s wait.
    Play(runner, runtime, 60 * 20);
    ASSERT_FALSE(runner.Failed()) << runner.Error();
    EXPECT_EQ(car->GetComponent<vehicle::CarAIControl>(), nullptr) << "stays the player's car";
    EXPECT_TRUE(car->autopilot);
    // Half a lap or more in 15 s, through the first bend, upright and on the road.
    const float done = route->GetClosestDistanceAlongPath(car->transform().position()) - start;
    EXPECT_GT(done, 0.5f * route->Length());
    EXPECT_LT((route->GetClosestPointOnPath(car->transform().position()) - car->transform().position()).Magnitude(), 7.0f);
    // The y of a unit up vector is the cosine of the tilt, so 0.9 allows about 26 degrees.
    EXPECT_GT(car->transform().up().y, 0.9f);

    camber::ScriptRunner off;
    ASSERT_EQ(off.LoadText("autodrive off\nwait 1\n", "off.txt"), "");
    Play(off, runtime, 120);
    EXPECT_FALSE(car->autopilot);
    EXPECT_FLOAT_EQ(car->input.throttle, 0.0f);
}

TEST(AutodriveTest, WithoutACarOrARouteTheScriptFails) {
    engine::Runtime runtime;
    camber::ScriptRunner runner;
    ASSERT_EQ(runner.LoadText("autodrive on\n", "drive.txt"), "");
    // No scene is loaded, so the line parses but fails once stepped.
    Play(runner, runtime, 5);
    EXPECT_TRUE(runner.Failed());
    EXPECT_NE(runner.Error().find("drive.txt:1: autodrive on: no player car"), std::string::npos) << runner.Error();

    camber::ScriptRunner bad;
    // A wrong argument is refused at loading, before any frame.
    EXPECT_NE(bad.LoadText("autodrive maybe\n", "bad.txt").find("autodrive: \"maybe\" is not on or off"), std::string::npos);
}

}  // namespace
