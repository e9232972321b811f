// The light effects drawn offscreen (software OpenGL through EGL): flares light their pixels and
// hide behind what the occlusion test reports, and the speed blur changes the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/physics/colliders.h"
#include "engine/platform/platform.h"
#include "engine/platform/screenshot.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/blur.h"
#include "game/effects/distance_lens_flare.h"
#include "game/effects/effects_fixture.h"
#include "packages/vehicle/car_controller.h"

namespace {

constexpr int W = 160, H = 120;

class EffectsRenderTest : public effects_test::EffectsTest {
protected:
    static void SetUpTestSuite() {
        platform = new engine::Platform();
        engine::PlatformOptions options;
        options.headless = true;
        options.width = W;
        options.height = H;
        platform->Init(options, &initError);
    }
    static void TearDownTestSuite() {
        delete platform;
        platform = nullptr;
    }
    void SetUp() override {
        EffectsTest::SetUp();
        if (!platform->canRender()) GTEST_SKIP() << "No offscreen OpenGL here: " << initError;
        camera->backgroundColor = {0, 0, 0.25f, 1};
    }
    void TearDown() override {
        engine::LensFlare::SetOcclusionTest(gameOcclusion);
        EffectsTest::TearDown();
    }
    // The game's own test (the physics line cast), put back after each test.
    const engine::LensFlare::OcclusionTest gameOcclusion = engine::LensFlare::occlusionTest();

    engine::FramePixels Capture() {
        engine::FramePixels pixels;
        std::string error;
        EXPECT_TRUE(platform->CaptureFrame(runtime, W, H, &pixels, &error)) << error;
        return pixels;
    }
    // Summed difference of two frames over every channel of every pixel.
    static long Difference(const engine::FramePixels& a, const engine::FramePixels& b) {
        long sum = 0;
        for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
        return sum;
    }
    static int Level(engine::FramePixels::Pixel p) { return p.r + p.g + p.b; }

    static engine::Platform* platform;
    static std::string initError;
};

engine::Platform* EffectsRenderTest::platform = nullptr;
std::string EffectsRenderTest::initError;

TEST_F(EffectsRenderTest, ALitFlareBrightensItsPixelsAndFadesWhileSomethingHidesIt) {
    const engine::FramePixels dark = Capture();
    engine::SceneObject* lamp = runtime.CreateObject("Lamp");
    lamp->transform().SetPosition({0, 0, 20});
    lamp->SetActive(false);
    auto* glow = lamp->AddComponent<engine::LensFlare>();
    glow->color = {1, 0.9f, 0.6f, 1};
    glow->fadeSpeed = 0;  // no easing: each frame shows the flare's state at once
    auto* flare = lamp->AddComponent<DistanceLensFlare>();
    lamp->SetActive(true);
    Frame();
    ASSERT_NEAR(glow->brightness, 0.8f, 1e-5f);
    const engine::FramePixels lit = Capture();
    EXPECT_GT(Level(lit.At(W / 2, H / 2)), Level(dark.At(W / 2, H / 2)) + 300);
    EXPECT_EQ(Level(lit.At(2, 2)), Level(dark.At(2, 2)));  // a corner far from the flare

    // A wall between the camera and the lamp hides it; the lamp's own body, right at the lamp,
    // does not.
    engine::SceneObject* body = runtime.CreateObject("LampBody");
    body->transform().SetPosition({0, 0, 20.1f});
    body->AddComponent<engine::BoxCollider>()->size = {2, 1, 0.6f};  // the lamp sits in its front face
    Frame();
    EXPECT_GT(Level(Capture().At(W / 2, H / 2)), Level(dark.At(W / 2, H / 2)) + 300);
    engine::SceneObject* wall = runtime.CreateObject("Wall");
    wall->transform().SetPosition({0, 0, 12});
    wall->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.5f};
    Frame();
    EXPECT_EQ(Level(Capture().At(W / 2, H / 2)), Level(dark.At(W / 2, H / 2)));
    engine::Destroy(*wall);
    Frame();
    EXPECT_GT(Level(Capture().At(W / 2, H / 2)), Level(dark.At(W / 2, H / 2)) + 300);
    // Disabled with its lamp out of view, the flare is not drawn.
    flare->SetEnabled(false);
    EXPECT_EQ(Level(Capture().At(W / 2, H / 2)), Level(dark.At(W / 2, H / 2)));
}

TEST_F(EffectsRenderTest, TheSpeedBlurCopiesTheFrameUnchangedAtZeroAndSmearsItWhileBlurring) {
    // A bright box off the centre, whose edges the blur smears.
    engine::SceneObject* box = runtime.CreateObject("Box");
    box->transform().SetPosition({1.5f, 0.8f, 6});
    box->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshBuilder::Box({1, 1, 1});
    auto material = engine::Material::Create("White", engine::ShaderNames::UnlitColor);
    material->SetMainColor({1, 1, 1, 1});
    box->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    Frame();
    const engine::FramePixels plain = Capture();

    auto* blur = camera->gameObject().AddComponent<Blur>();
    blur->motionBlurMaterial = engine::Material::Create("MotionBlur", engine::ShaderNames::MotionBlur);
    engine::SceneObject* player = runtime.CreateObject("Player");
    auto* car = player->AddComponent<vehicle::CarController>();
    car->speed = car->maxSpeed;
    RaceLinks::Answers answers;
    answers.playerCar = [player] { return player; };
    RaceLinks::Install(answers);
    Frame();
    ASSERT_EQ(blur->BlurValue(), 0.0f);  // the car was taken at the end of that frame
    EXPECT_EQ(Difference(Capture(), plain), 0) << "an unblurred frame passes through the texture unchanged";

    RunFor(0.5);
    ASSERT_NEAR(blur->BlurValue(), Blur::MAX_BLUR, 1e-5f);
    const engine::FramePixels blurred = Capture();
    EXPECT_GT(Difference(blurred, plain), 100L * W * H / 10);
    // The centre of the picture stays where it was: background there in both.
    EXPECT_NEAR(Level(blurred.At(W / 2, H / 2)), Level(plain.At(W / 2, H / 2)), 6);
    // The box streaks outwards, away from the centre: just beyond its outer edge the background
    // takes some of its light, while just inside its inner edge the box is darkened by it.
    int row = -1, left = W, right = -1;
    for (int y = 0; y < H && row < 0; ++y)
        for (int x = 0; x < W; ++x)
            if (Level(plain.At(x, y)) > 700) row = y + 6;
    ASSERT_GE(row, 0) << "the box is not in the picture";
    for (int x = 0; x < W; ++x)
        if (Level(plain.At(x, row)) > 700) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_LT(right + 3, W);
    EXPECT_GT(Level(blurred.At(right + 2, row)), Level(plain.At(right + 2, row)) + 60);
    EXPECT_LT(Level(blurred.At(left + 1, row)), Level(plain.At(left + 1, row)) - 60);
}

TEST_F(EffectsRenderTest, AHeadlightLightsTheRoadAtNightWithinItsConeAndRange) {
    // A night road: the moon barely lights it.
    auto* moon = runtime.CreateObject("Moon")->AddComponent<engine::Light>();
    moon->type = engine::LightType::Directional;
    moon->intensity = 0.05f;
    moon->transform().SetEulerAngles({60, 0, 0});
    engine::SceneObject* road = runtime.CreateObject("Road");
    road->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshBuilder::Plane(40, 200);
    auto asphalt = engine::Material::Create("Asphalt", "Standard");
    asphalt->SetMainColor({0.5f, 0.5f, 0.5f, 1});
    road->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(asphalt);
    camera->transform().SetPosition({0, 2, -4});
    camera->transform().LookAt(engine::Vector3{0, 0, 8});
    Frame();
    const engine::FramePixels dark = Capture();

    // A car's headlight a little ahead of the camera, aimed down the road.
    auto* headlight = runtime.CreateObject("HeadLight")->AddComponent<engine::Light>();
    headlight->type = engine::LightType::Spot;
    headlight->color = {1, 0.95f, 0.85f, 1};
    headlight->intensity = 3;
    headlight->range = 25;
    headlight->spotAngle = 50;
    headlight->transform().SetPosition({0, 0.7f, -2});
    headlight->transform().LookAt(engine::Vector3{0, 0, 3});
    const engine::FramePixels lit = Capture();
    // Where the beam meets the road, 5 m ahead of the lamp.
    const engine::Vector3 spot = camera->WorldToScreenPoint({0, 0, 3}, W, H);
    const int x = static_cast<int>(spot.x), y = static_cast<int>(spot.y);
    EXPECT_GT(Level(lit.At(x, y)), Level(dark.At(x, y)) + 90);
    // Off to the side, outside the cone, the road stays as dark as it was.
    EXPECT_LE(Level(lit.At(3, H / 2)), Level(dark.At(3, H / 2)) + 6);
    // Switched off (no intensity), the light adds nothing.
    headlight->intensity = 0;
    EXPECT_EQ(Difference(Capture(), dark), 0);
}

}  // namespace
