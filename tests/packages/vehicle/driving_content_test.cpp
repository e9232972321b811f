// The driving parts of the real content: the player's car templates carry the controls, computer
// drivers' do not, and a race camera authored in a scene file reads every field.

#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/scene_file.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "engine/prefs/prefs.h"
#include "game/cars/car_settings.h"
#include "game/data/game_data.h"
#include "packages/vehicle/player_car_controls.h"
#include "packages/vehicle/vehicle_camera.h"

namespace {

// The runtime is a member, so it exists before SetUp and outlives TearDown. The relaunch comes
// before GameData::Init, which would otherwise build on state left by an earlier test.
class DrivingContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetContentRoot({});
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
        GameData::Init();
    }
    void TearDown() override {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }
    engine::Runtime runtime;
};

TEST_F(DrivingContentTest, ThePlayersCarsCarryTheControlsAndComputerDriversDoNot) {
    std::shared_ptr<CarSettings> settings = CarSettings::Instance();
    ASSERT_TRUE(settings);
    for (const CarState& car : settings->cars) {
        SCOPED_TRACE(car.id);
        engine::SceneObject* player = car.InstantiateGameModel({0, 0, 0}, engine::Quaternion::Identity());
        ASSERT_TRUE(player);
        // Searched for below the car as well, since the controls may sit on a child object, while
        // the CarController is expected on the car's root.
        auto* controls = player->GetComponentInChildren<vehicle::PlayerCarControls>();
        ASSERT_TRUE(controls);
        EXPECT_EQ(controls->car.Get(), player->GetComponent<vehicle::CarController>()) << "the car's own controller";

        // Checked first because the next statement dereferences the root of the model.
        ASSERT_TRUE(car.aiModel && car.aiModel->root());
        engine::SceneObject* opponent =
            engine::Instantiate(*car.aiModel->root(), engine::Vector3{5, 0, 0}, engine::Quaternion::Identity());
        ASSERT_TRUE(opponent);
        EXPECT_FALSE(opponent->GetComponentInChildren<vehicle::PlayerCarControls>(true));
    }
}

TEST_F(DrivingContentTest, ARaceCameraReadsItsFieldsFromAScene) {
    engine::Log::Capture log;
    // The reference to the car uses its id, "car", while the lookups below use the object names.
    // View 2 is expected to come out as Hood, and the 9 in obstacleLayers is the value of the
    // mask, compared with LayerMask(9), not a layer number as in LayerMask::Of({9}). No
    // nearDistance is given, so that its default can be checked.
    const char* text = R"({"objects": [
        {"id": "car", "name": "Car", "components": [{"type": "CarController"}]},
        {"id": "cam", "name": "Main Camera", "components": [{"type": "VehicleCamera", "fields": {
            "playerCar": {"ref": "car"}, "view": 2, "farDistance": 12, "hoodOffset": {"x": 0, "y": 1.3, "z": 0.2},
            "obstacleLayers": {"value": 9}, "wallMargin": 0.5}}]}
    ]})";
    engine::SceneLoadResult loaded = engine::BuildSceneFromText(text, "Race.json", "Race", 2);
    // A failed build has to end the test here, with the loader's own message, before the scene is
    // used.
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    auto* camera = loaded.scene->Find("Main Camera")->GetComponent<vehicle::VehicleCamera>();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->playerCar.Get(), loaded.scene->Find("Car")->GetComponent<vehicle::CarController>());
    EXPECT_EQ(camera->view, vehicle::CameraView::Hood);
    EXPECT_EQ(camera->farDistance, 12.0f);
    EXPECT_EQ(camera->hoodOffset.y, 1.3f);
    EXPECT_EQ(camera->obstacleLayers, engine::LayerMask(9));
    EXPECT_EQ(camera->wallMargin, 0.5f);
    EXPECT_EQ(camera->nearDistance, 5.5f) << "fields left out keep their defaults";
    // The capture was opened before the scene was built, so an error logged while loading counts
    // too.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
