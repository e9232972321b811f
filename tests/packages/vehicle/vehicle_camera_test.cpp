#include "packages/vehicle/vehicle_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/physics/colliders.h"

namespace {

using engine::Vector3;
using vehicle::CameraView;
using vehicle::VehicleCamera;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const char* what) {
    EXPECT_LT(Vector3::Distance(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

class VehicleCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::SimulateRelaunch();
        runtime.inputStep = [] { engine::Input::BeginFrame(); };
        car = runtime.CreateObject("Car");
        controller = car->AddComponent<vehicle::CarController>();
        camera = runtime.CreateObject("Main Camera")->AddComponent<VehicleCamera>();
        camera->playerCar = controller;
        camera->lineCast = [this](Vector3 from, Vector3 to, engine::LayerMask mask) -> std::optional<float> {
            casts.push_back({from, to, mask});
            // A wall across the road at z = wallZ, when there is one.
            if (!wall || !((from.z - wallZ) * (to.z - wallZ) < 0)) return std::nullopt;
            const float share = (from.z - wallZ) / (from.z - to.z);
            return share * Vector3::Distance(from, to);
        };
    }
    void TearDown() override { engine::ProcessState::SimulateRelaunch(); }

    Vector3 CameraAt() const { return camera->transform().position(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.RunFrame();
    }

    struct Cast {
        Vector3 from, to;
        engine::LayerMask mask;
    };
    engine::Runtime runtime;
    engine::SceneObject* car = nullptr;
    vehicle::CarController* controller = nullptr;
    VehicleCamera* camera = nullptr;
    std::vector<Cast> casts;
    bool wall = false;
    float wallZ = -3.0f;
};

TEST_F(VehicleCameraTest, ChasesTheCarSmoothly) {
    Frames(1);
    ExpectNear(CameraAt(), {0, 2, -5.5f}, 1e-4f, "first frame: behind the car at once");
    const Vector3 look = camera->transform().forward();
    EXPECT_GT(look.z, 0.9f);
    EXPECT_LT(look.y, 0.0f) << "looking a little down at the car";

    // The car drives 10 m ahead: the camera glides after it, not jumps.
    car->transform().SetPosition({0, 0, 10});
    Frames(1);
    EXPECT_GT(CameraAt().z, -5.5f + 0.5f);
    EXPECT_LT(CameraAt().z, 4.5f - 5.0f);
    Frames(180);
    ExpectNear(CameraAt(), {0, 2, 4.5f}, 1e-3f, "settled behind the car");

    // A quarter turn to the right: the camera swings round behind the new heading.
    car->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    Frames(1);
    EXPECT_LT(CameraAt().x, -0.01f);
    EXPECT_GT(CameraAt().x, -5.0f) << "part of the way only";
    Frames(180);
    ExpectNear(CameraAt(), {-5.5f, 2, 10}, 1e-3f, "behind the car's new heading");

    // Pitching and rolling the car does not tip the chase view.
    car->transform().SetRotation(engine::Quaternion::Euler(-20, 90, 15));
    Frames(180);
    ExpectNear(CameraAt(), {-5.5f, 2, 10}, 1e-2f, "heading on the ground only");

    // A jump far away (a reset onto the road) is followed at once.
    car->transform().SetPositionAndRotation({200, 0, 0}, engine::Quaternion::Identity());
    Frames(1);
    ExpectNear(CameraAt(), {200, 2, -5.5f}, 1e-3f, "after a jump");
}

TEST_F(VehicleCameraTest, KeyButtonAndCallCycleNearFarHood) {
    car->transform().SetPositionAndRotation({3, 0, 4}, engine::Quaternion::Euler(0, 180, 0));
    struct Step {
        const char* how;
        std::function<void()> press;
        CameraView view;
        Vector3 at;
    };
    // The car faces -z, so "behind" it is towards +z; the hood point (0, 1.15, 0.4) turns too.
    const Step steps[] = {
        {"start", [] {}, CameraView::Near, {3, 2, 9.5f}},
        {"camera key", [] { engine::Input::KeyDown(engine::KeyCode::C); }, CameraView::Far, {3, 3.5f, 13}},
        {"controller button", [] { engine::Input::SetButton("Camera", true); }, CameraView::Hood, {3, 1.15f, 3.6f}},
        {"bound method", [this] { camera->CycleView(); }, CameraView::Near, {3, 2, 9.5f}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.how);
        s.press();
        Frames(1);
        EXPECT_EQ(camera->view, s.view);
        ExpectNear(CameraAt(), s.at, 1e-3f, "placed at once in the new view");
        engine::Input::KeyUp(engine::KeyCode::C);
        engine::Input::SetButton("Camera", false);
        Frames(2);
        EXPECT_EQ(camera->view, s.view) << "one press, one step";
    }
    camera->view = CameraView::Hood;
    Frames(1);
    const Vector3 hoodLook = camera->transform().forward();
    ExpectNear(hoodLook, {0, 0, -1}, 1e-4f, "the hood view looks where the car looks");
}

TEST_F(VehicleCameraTest, WallsPullTheCameraInThroughTheLineCast) {
    camera->obstacleLayers = engine::LayerMask::Of({0, 4});
    wall = true;  // 3 m behind the car; the near view wants 5.5 m
    Frames(1);
    ASSERT_FALSE(casts.empty());
    ExpectNear(casts.back().from, {0, 1, 0}, 1e-5f, "cast from the point the camera looks at");
    EXPECT_LT(casts.back().to.z, -5.5f) << "to a little past the camera";
    EXPECT_EQ(casts.back().mask, camera->obstacleLayers);
    EXPECT_GE(CameraAt().z, wallZ + 0.29f) << "in front of the wall, by its margin";
    EXPECT_LT(CameraAt().z, wallZ + 0.5f);

    // The wall goes (the car drove on): the camera eases back out.
    wall = false;
    Frames(1);
    const float oneFrame = CameraAt().z;
    EXPECT_LT(oneFrame, wallZ);
    EXPECT_GT(oneFrame, -5.5f + 0.1f);
    Frames(120);
    ExpectNear(CameraAt(), {0, 2, -5.5f}, 1e-3f, "back out");

    // A wall that appears is never looked through, not even for one frame.
    wall = true;
    Frames(1);
    EXPECT_GE(CameraAt().z, wallZ);

    // The hood view is inside the car: nothing to check.
    camera->view = CameraView::Hood;
    casts.clear();
    Frames(3);
    EXPECT_TRUE(casts.empty());
}

TEST_F(VehicleCameraTest, WithoutACarTheCameraStaysPut) {
    camera->transform().SetPosition({1, 2, 3});
    camera->playerCar = {};
    Frames(3);
    ExpectNear(CameraAt(), {1, 2, 3}, 1e-6f, "no car");
    camera->playerCar = controller;
    Frames(1);
    engine::Destroy(car);
    Frames(3);
    ExpectNear(CameraAt(), {0, 2, -5.5f}, 1e-4f, "the car went: the camera stays where it was");
    EXPECT_FALSE(camera->playerCar);
}

TEST_F(VehicleCameraTest, WithoutAFakeTheSceneWallsStopTheCamera) {
    camera->lineCast = nullptr;  // the physics world's line cast
    camera->obstacleLayers = engine::LayerMask::Of({9});
    engine::SceneObject* wallObject = runtime.CreateObject("Wall");
    wallObject->SetLayer(9);
    wallObject->transform().SetPosition({0, 2, -3.5f});
    wallObject->AddComponent<engine::BoxCollider>()->size = {20, 6, 1};  // its face at z = -3
    engine::SceneObject* other = runtime.CreateObject("OtherLayer");
    other->transform().SetPosition({0, 2, -1.5f});
    other->AddComponent<engine::BoxCollider>()->size = {20, 6, 0.2f};  // layer 0: not an obstacle
    Frames(2);
    EXPECT_GE(CameraAt().z, -3.0f + 0.29f);
    EXPECT_LT(CameraAt().z, -3.0f + 0.5f);
}

}  // namespace
