// The garage camera on its own: angles taken the short way and kept wrapped while turning by
// itself, drags in degrees per pixel whatever the frame time, tilt limits, the framings by
// category, the blocked-view fallback, zoom limits and the scene camera accessor.

#include "game/garage/car_service_camera.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "game/garage/mouse_orbit_improved.h"
#include "game/garage/static_camera.h"

namespace {

// Drives the garage camera through its own methods and through whole simulated frames, then reads
// back the angles, zoom and target it arrived at. Each fixture relaunches the simulated process
// before it makes its runtime and again after it destroys it, so that static engine state does not
// pass from one test to the next. Calls such as a drag or a new framing change the wanted values
// at once, while the frames run in between let easing, timers and input take effect. A stand-alone
// test covers the scene camera accessor, and a second fixture the pinch of the orbit camera.
class CarServiceCameraTest : public ::testing::Test {
protected:
    CarServiceCameraTest() {
        engine::ProcessState::SimulateRelaunch();
        runtime = std::make_unique<engine::Runtime>();
        target = runtime->CreateObject("Target");
        other = runtime->CreateObject("Other");
        other->transform().SetPosition({0, 0, 5});
        temp = runtime->CreateObject("Temp");
        engine::SceneObject* object = runtime->CreateObject("Camera");
        // Kept inactive until the references below are set, so that whatever the components do on
        // activation finds the targets and framings in place.
        object->SetActive(false);
        object->AddComponent<engine::Camera>();
        cam = object->AddComponent<CarServiceCamera>();
        cam->settings.target = engine::Ref<engine::Transform>(&target->transform());
        cam->tempTarget = engine::Ref<engine::Transform>(&temp->transform());
        positions = object->AddComponent<CameraPositions>();
        // Wheels is the one framing authored here, so asking for another category exercises the
        // fallback. Its limits of 0 to 30 differ from the 10 to 80 the camera's own settings show
        // in the drag test.
        CarServiceCameraSettings wheels;
        wheels.type = CategoryType::Wheels;
        wheels.target = engine::Ref<engine::Transform>(&other->transform());
        wheels.xMinLimit = 0;
        wheels.xMaxLimit = 30;
        positions->settings = {wheels};
        cam->positions = engine::Ref<CameraPositions>(positions);
        object->SetActive(true);
    }
    ~CarServiceCameraTest() override {
        // The line cast is static and one test replaces it with a lambda holding a reference to
        // its own local counter. It is put back before the runtime goes, since that local no
        // longer exists by now.
        CarServiceCamera::lineCast = physicsLineCast;
        runtime.reset();
        engine::ProcessState::SimulateRelaunch();
    }

    // Member initializers run before the constructor body, so this copy is taken before the test
    // can replace the static.
    const CarServiceCamera::LineCast physicsLineCast = CarServiceCamera::lineCast;
    std::unique_ptr<engine::Runtime> runtime;
    engine::SceneObject *target = nullptr, *other = nullptr, *temp = nullptr;
    CarServiceCamera* cam = nullptr;
    CameraPositions* positions = nullptr;
};

TEST_F(CarServiceCameraTest, ANewAngleIsTakenAsTheEquivalentNearestTheWantedOne) {
    // Whole turns are added to the asked angle until it lies within half a turn of the wanted one.
    // From 200, asking for -130 gives -130 + 360 = 230, a turn of 30 degrees instead of 330; from
    // -170, asking for 170 gives -190, a turn of 20.
    struct Case { float wanted, asked, becomes; } cases[] = {
        {200, -130, 230}, {0, 90, 90}, {10, 350, -10}, {720, 0, 720}, {-170, 170, -190}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        cam->targetY = c.wanted;
        // The current tilt is handed back unchanged, so only the turn is under test.
        cam->SetAngle({cam->targetX, c.asked});
        EXPECT_FLOAT_EQ(cam->targetY, c.becomes);
    }
}

TEST_F(CarServiceCameraTest, TurningByItselfKeepsTheAnglesWithinOneTurnAndNeverWhirls) {
    cam->settings.autoRotate = true;
    cam->autoSpeed = 90;
    cam->autoRotateDelay = 0;
    runtime->RunFrames(120);  // eased in to the starting angle
    float previous = cam->y;
    // At 90 degrees a second the 30 seconds make 2700 degrees, so the angle passes the wrap at
    // half a turn several times.
    for (int i = 0; i < 60 * 30; ++i) {  // 30 s: seven and a half turns
        runtime->RunFrame();
        ASSERT_LE(std::fabs(cam->targetY), 180.0f);
        // A plain difference, not the short way round: the wanted and the eased angle must be
        // wrapped together. Were only targetY taken from 180 to -180, the gap would be near 360
        // and the easing would whirl the camera back.
        ASSERT_LE(std::fabs(cam->targetY - cam->y), 20.0f);
        // Taken the short way, so that y itself wrapping counts as the small step it is on screen.
        // A steady turn makes 1.5 degrees a frame.
        const float step = engine::Mathf::DeltaAngle(previous, cam->y);
        ASSERT_LT(std::fabs(step), 10.0f);  // never a jump round
        previous = cam->y;
    }
    // After a while idle, the camera turns at autoSpeed.
    const float before = cam->targetY;
    runtime->RunFrames(60);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(before, cam->targetY), 90.0f, 0.5f);
}

TEST_F(CarServiceCameraTest, ADragTurnsByPixelsWhateverTheFrameTimeAndStopsAtTheTiltLimits) {
    // A time scale of 0 is a paused game: a drag multiplied by the frame time would not turn the
    // camera at all there.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        engine::Time::SetTimeScale(timeScale);
        // A drag adds to the wanted angles, so both are set anew for each round; 40 leaves room on
        // either side before the tilt limits.
        cam->targetX = 40;
        cam->targetY = 0;
        cam->Drag({100, 10});
        EXPECT_FLOAT_EQ(cam->targetY, 100 * CarServiceCamera::DRAG_DEGREES_PER_PIXEL);
        // Vertical movement is subtracted: dragging up by 10 pixels lowers the tilt angle, and a
        // negative movement raises it.
        EXPECT_FLOAT_EQ(cam->targetX, 40 - 10 * CarServiceCamera::DRAG_DEGREES_PER_PIXEL);
        EXPECT_TRUE(cam->isManualRotate);
    }
    engine::Time::SetTimeScale(1);
    cam->Drag({0, -10000});
    EXPECT_FLOAT_EQ(cam->targetX, 80);
    cam->Drag({0, 10000});
    EXPECT_FLOAT_EQ(cam->targetX, 10);
    // With interactable off the drag is ignored, so targetY still holds the 100 pixels from the
    // loop; the two vertical drags since then did not touch it.
    cam->settings.interactable = false;
    cam->Drag({100, 0});
    EXPECT_FLOAT_EQ(cam->targetY, 100 * CarServiceCamera::DRAG_DEGREES_PER_PIXEL);
}

TEST_F(CarServiceCameraTest, FramingsByCategoryFallBackToDefault) {
    EXPECT_EQ((*positions)[CategoryType::Wheels].xMaxLimit, 30);
    // An unknown category yields the default entry instead of failing, so a caller who must know
    // whether a framing was authored cannot tell from the index operator alone.
    EXPECT_EQ((*positions)[CategoryType::Doors].type, CategoryType::Default);
    cam->SetSettings(CategoryType::Wheels);
    EXPECT_EQ(cam->target.Get(), &other->transform());
    // Asked for while Wheels is in force, so the target has to move back and not merely stay where
    // it was.
    cam->SetSettings(CategoryType::Camber);  // not authored: the default framing
    EXPECT_EQ(cam->target.Get(), &target->transform());
}

TEST_F(CarServiceCameraTest, ABlockedViewLooksAtTheTemporaryTargetForHalfASecond) {
    int casts = 0;
    // Reports each view as blocked and counts the calls, which later shows whether a framing
    // checked at all.
    CarServiceCamera::lineCast = [&](engine::Vector3, engine::Vector3, engine::LayerMask) {
        ++casts;
        return true;
    };
    cam->SetSettings(CategoryType::Wheels);
    EXPECT_EQ(cam->target.Get(), &temp->transform());
    // At 60 frames a second 25 frames are about 0.42 s, still inside the half second; ten more
    // make about 0.58 s. The wheel target is then taken although the cast would still report a
    // block.
    runtime->RunFrames(25);
    EXPECT_EQ(cam->target.Get(), &temp->transform());
    runtime->RunFrames(10);
    EXPECT_EQ(cam->target.Get(), &other->transform());
    // The default and menu framings never check.
    const int before = casts;
    cam->SetSettings(CategoryType::Default);
    EXPECT_EQ(casts, before);
    EXPECT_EQ(cam->target.Get(), &target->transform());
}

TEST_F(CarServiceCameraTest, AWheelNotchZoomsOnceAndAPinchFromWhereTheFingersLanded) {
    // Input advances as part of each frame, so a notch sent before RunFrame is seen in that frame
    // and gone in the next.
    runtime->inputStep = [] { engine::Input::BeginFrame(); };
    engine::Input::Scroll(1);  // forward: closer
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(cam->zoom, 0.9f);
    runtime->RunFrame();  // the notch counts in its own frame only
    EXPECT_FLOAT_EQ(cam->zoom, 0.9f);
    // The fingers land 200 pixels apart. The first frame with both down only fixes that spread as
    // the starting point, so the zoom does not move.
    engine::Input::PointerDown(0, {100, 100});
    engine::Input::PointerDown(1, {300, 100});
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(cam->zoom, 0.9f);
    engine::Input::PointerMove(1, {500, 100});  // spread doubles: twice as far, up to the limit
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(cam->zoom, CarServiceCamera::MAX_ZOOM);
    // The two fingers are still down in the static input state, and would otherwise stay so after
    // this test.
    engine::Input::Reset();
}

TEST_F(CarServiceCameraTest, ABodyBetweenTheCameraAndANewTargetBlocksTheViewThroughPhysics) {
    engine::SceneObject* wall = runtime->CreateObject("Wall");
    // Halfway between the camera at the origin and the wheel target at z = 5, so the straight line
    // between them runs through the box. This test leaves the real physics cast in place.
    wall->transform().SetPosition({0, 0, 2.5f});
    wall->AddComponent<engine::BoxCollider>();
    cam->layersToCheck = engine::LayerMask::Everything();
    runtime->RunFrame();
    // The frame just run may have moved the camera to its framing, so it is placed directly before
    // the check that casts from it.
    cam->transform().SetPosition({0, 0, 0});
    cam->SetSettings(CategoryType::Wheels);  // the wheel target stands behind the wall
    EXPECT_EQ(cam->target.Get(), &temp->transform());
    wall->SetActive(false);
    runtime->RunFrame();
    // Going through the default framing ends the temporary target first, so the result below
    // cannot be a leftover of the blocked attempt.
    cam->SetSettings(CategoryType::Default);
    cam->transform().SetPosition({0, 0, 0});
    cam->SetSettings(CategoryType::Wheels);  // nothing in the way now
    EXPECT_EQ(cam->target.Get(), &other->transform());
}

TEST_F(CarServiceCameraTest, ZoomStaysWithinItsLimits) {
    cam->Zoom(100);
    EXPECT_FLOAT_EQ(cam->zoom, CarServiceCamera::MAX_ZOOM);
    cam->Zoom(0.0001f);
    EXPECT_FLOAT_EQ(cam->zoom, CarServiceCamera::MIN_ZOOM);
    // NaN compares false with both limits, so a plain range check could let it through into the
    // zoom. The zoom already stands at the minimum, so ignoring the NaN and clamping it both pass.
    cam->Zoom(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(cam->zoom, CarServiceCamera::MIN_ZOOM);
}

TEST(StaticCameraTest, WithoutACameraTheDistanceIsTheLargestFloat) {
    engine::ProcessState::SimulateRelaunch();
    {
        // The inner scope destroys the runtime before the relaunch that follows it.
        engine::Runtime runtime;
        EXPECT_EQ(StaticCamera::Camera(), nullptr);
        // With no camera each point counts as farthest away, so a comparison against a range fails
        // without a separate null check.
        EXPECT_EQ(StaticCamera::DistanceFromCamera({1, 2, 3}), std::numeric_limits<float>::max());
        EXPECT_EQ(StaticCamera::Position(), engine::Vector3{});
        engine::SceneObject* object = runtime.CreateObject("Cam");
        object->AddComponent<engine::Camera>();
        object->transform().SetPosition({0, 0, 3});
        EXPECT_FLOAT_EQ(StaticCamera::DistanceFromCamera({0, 0, 0}), 3.0f);
        // A camera handed out a moment ago must not be returned once its object is inactive.
        object->SetActive(false);
        EXPECT_EQ(StaticCamera::Camera(), nullptr);
    }
    engine::ProcessState::SimulateRelaunch();
}

}  // namespace

namespace {

// Sets an orbit camera 2 units from its target with limits of 1 and 3, so a pinch has room both
// ways before it is stopped.
class MouseOrbitTest : public ::testing::Test {
protected:
    MouseOrbitTest() {
        engine::ProcessState::SimulateRelaunch();
        runtime = std::make_unique<engine::Runtime>();
        runtime->inputStep = [] { engine::Input::BeginFrame(); };
        engine::SceneObject* target = runtime->CreateObject("Target");
        engine::SceneObject* object = runtime->CreateObject("Camera");
        object->AddComponent<engine::Camera>();
        orbit = object->AddComponent<MouseOrbitImproved>();
        orbit->target = engine::Ref<engine::Transform>(&target->transform());
        orbit->minDistance = 1;
        orbit->maxDistance = 3;
        orbit->distance = 2;
        orbit->pinchSpeed = 1;
        // One frame without fingers, so the pinch in each test begins from a settled state.
        runtime->RunFrame();
    }
    ~MouseOrbitTest() override {
        engine::Input::Reset();
        runtime.reset();
        engine::ProcessState::SimulateRelaunch();
    }
    std::unique_ptr<engine::Runtime> runtime;
    MouseOrbitImproved* orbit = nullptr;
};

TEST_F(MouseOrbitTest, APinchStartsWithoutAJumpAndStaysWithinTheDistanceLimits) {
    engine::Input::PointerDown(0, {100, 100});
    // 800 pixels apart: a spread measured from zero instead of from the landing would throw the
    // distance to a limit in the first frame.
    engine::Input::PointerDown(1, {900, 100});  // fingers landing far apart
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(orbit->distance, 2.0f);
    // Closing the fingers comes closer from the very first move, measured from where they landed.
    engine::Input::PointerMove(0, {102, 100});
    // The fingers are now 796 pixels apart, 4 fewer than at landing, and even that small change
    // must already bring the camera closer.
    engine::Input::PointerMove(1, {898, 100});
    runtime->RunFrame();
    EXPECT_LT(orbit->distance, 2.0f);
    for (int i = 1; i <= 20; ++i) {  // spreading: away, up to the limit
        engine::Input::PointerMove(0, {100.0f - 20 * i, 100});
        engine::Input::PointerMove(1, {900.0f + 20 * i, 100});
        runtime->RunFrame();
    }
    EXPECT_FLOAT_EQ(orbit->distance, 3.0f);
    // The field alone could be clamped while the camera stood elsewhere, so the real distance
    // between the transforms is measured too.
    const float before = (orbit->transform().position() - orbit->target->position()).Magnitude();
    EXPECT_NEAR(before, 3.0f, 1e-3f);
}

TEST_F(MouseOrbitTest, WithoutPinchSpeedAPinchChangesNothing) {
    orbit->pinchSpeed = 0;
    engine::Input::PointerDown(0, {100, 100});
    engine::Input::PointerDown(1, {200, 100});
    runtime->RunFrame();
    // The spread grows from 100 to 500 pixels, yet at speed 0 it adds nothing.
    engine::Input::PointerMove(1, {600, 100});
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(orbit->distance, 2.0f);
}

}  // namespace
