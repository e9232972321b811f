// The player's side of driving on the real test track: keys held by the automation reach the
// car through its controls, and the race camera follows the car.

#include <gtest/gtest.h>

#include "app/script_runner.h"
#include "engine/content/scene_file.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "packages/vehicle/autodrive.h"
#include "packages/vehicle/player_car_controls.h"
#include "packages/vehicle/vehicle_camera.h"

namespace {

// Runs the scene inside the test process, frame by frame. The stores and process state are reset
// first so that nothing from an earlier test leaks in, and progress is kept in memory so that no
// file is touched.
TEST(PlayerDrivingTest, HeldKeysDriveThePlayersCarAndTheCameraFollows) {
    engine::ProcessState::SimulateRelaunch();
    engine::Prefs::OpenInMemory();
    engine::Runtime runtime;
    runtime.inputStep = [] { engine::Input::BeginFrame(); };
    runtime.LoadScene(engine::BuildList::Load("TestTrack"));
    // One frame runs before the lookups, so the checks below see the scene after its first update.
    runtime.RunFrame();
    vehicle::CarController* car = vehicle::FindPlayerCar(runtime);
    auto* camera = runtime.FindObjectOfType<vehicle::VehicleCamera>();
    ASSERT_TRUE(car && camera);
    ASSERT_EQ(camera->playerCar.Get(), car) << "the track hands its player's car to the camera";
    ASSERT_TRUE(car->GetComponentInChildren<vehicle::PlayerCarControls>());
    // Taken before any key is held: the distance is later measured from this place along this
    // direction.
    const engine::Vector3 start = car->transform().position();
    const engine::Vector3 heading = car->transform().forward();

    camber::ScriptRunner runner;
    // LoadText returns its error as text, so an empty string means the script was accepted.
    ASSERT_EQ(runner.LoadText("hold up 3\nwait 3\nhold c 0.05\nwait 0.5\n", "drive.txt"), "");
    // The script's waits add up to 3.5 seconds, about 210 frames at 60 a second. The limit of 300
    // leaves some room and still ends the loop if the script never finishes.
    for (int i = 0; i < 60 * 5 && !runner.Finished(); ++i) {
        // The script steps before the frame, so a key it presses is already down when that frame
        // reads the input.
        runner.Step(runtime);
        runtime.RunFrame();
        if (i == 60 * 3) {
            // Still in the near view: behind the car and above it, looking at it.
            const engine::Vector3 toCar = car->transform().position() - camera->transform().position();
            // The vector runs from the camera to the car, so a positive product with the car's
            // forward direction puts the camera behind it, here by more than 3 units.
            EXPECT_GT(engine::Vector3::Dot(toCar, car->transform().forward()), 3.0f);
            EXPECT_GT(camera->transform().position().y, car->transform().position().y + 1.0f);
            // Both vectors have length 1, so the product is the cosine of the angle between them:
            // above 0.9 means within about 26 degrees.
            EXPECT_GT(engine::Vector3::Dot(camera->transform().forward(), toCar.Normalized()), 0.9f);
        }
    }
    ASSERT_FALSE(runner.Failed()) << runner.Error();
    // Projected on the first heading, so sliding sideways adds nothing and rolling backwards would
    // count as negative.
    const float driven = engine::Vector3::Dot(car->transform().position() - start, heading);
    EXPECT_GT(driven, 20.0f) << "three seconds of throttle";
    EXPECT_EQ(camera->view, vehicle::CameraView::Far) << "the camera key";
    EXPECT_FLOAT_EQ(car->input.throttle, 0.0f) << "the key was let go";
    engine::Prefs::Close();
}

}  // namespace
