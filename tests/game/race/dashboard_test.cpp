/*
 * Checks the cockpit gauges and the scrolling wall by setting inputs, running frames and reading
 * back what was drawn. For the gauges, engine speed and road speed are written straight into the
 * car controller, and one frame carries them to needle angles and texts. For the wall, the
 * simulated clock's frame time is the input and the material's texture offset the result.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "game/race/dashboard.h"
#include "game/race/wall_update.h"
#include "race_fixture.h"

namespace {

using race_test::RaceScene;

class Gauges : public RaceScene {
protected:
    void SetUp() override {
        RaceScene::SetUp();
        carObject = scene().CreateObject("Car");
        car = carObject->AddComponent<vehicle::CarController>();
        car->maxEngineRPM = 7000;
        car->maxSpeed = 200;
        engine::SceneObject* cockpit = scene().CreateObject("Dashboard", carObject);
        cockpit->SetActive(false);
        dashboard = cockpit->AddComponent<Dashboard>();
        // The two numbers are the needle's angles at zero and at full scale: -30 to 210 here, 0 to
        // 100 for the speed.
        dashboard->rpm = {&scene().CreateObject("RpmNeedle", cockpit)->transform(), -30, 210,
                          scene().CreateObject("RpmText", cockpit)->AddComponent<engine::Text>()};
        dashboard->speed = {&scene().CreateObject("SpeedNeedle", cockpit)->transform(), 0, 100,
                            scene().CreateObject("SpeedText", cockpit)->AddComponent<engine::Text>()};
        cockpit->SetActive(true);
    }
    // Euler angles read back as 0 to 360, so a needle at -30 would show as 330; this folds the
    // upper half to negative values.
    static float Angle(const Dashboard::Controller& gauge) {
        float z = gauge.transform->localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    engine::SceneObject* carObject = nullptr;
    vehicle::CarController* car = nullptr;
    Dashboard* dashboard = nullptr;
};

// Half of 7000 rpm gives -30 + 0.5 * 240 = 90 degrees, and 87.9 of 200 gives 43.95. Needles are
// held to their range at both ends while the texts follow the raw value, cut to a whole number:
// 87.9 reads "87".
TEST_F(Gauges, NeedlesAndNumbersFollowTheCar) {
    struct Case { float rpm, speed; float rpmAngle; const char* rpmText; float speedAngle; const char* speedText; };
    const Case cases[] = {
        {0, 0, -30, "0", 0, "0"},
        {3500, 100, 90, "3500", 50, "100"},
        {9000, 87.9f, 210, "9000", 43.95f, "87"},   // beyond the limit: the needle stops, the number does not
        {-5, -1, -30, "-5", 0, "-1"},
    };
    for (const Case& c : cases) {
        car->engineRPM = c.rpm;
        car->speed = c.speed;
        runtime->RunFrame();
        // Compared as a difference of angles because Angle turns 210 into -150, the same
        // direction.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(Angle(dashboard->rpm), c.rpmAngle), 0.0f, 1e-2f) << c.rpm;
        EXPECT_EQ(dashboard->rpm.text->text, c.rpmText);
        EXPECT_NEAR(Angle(dashboard->speed), c.speedAngle, 1e-2f) << c.speed;
        EXPECT_EQ(dashboard->speed.text->text, c.speedText);
    }
}

TEST_F(Gauges, FrozenWhileTheControlsAreOffAndRestingWithoutAFullScale) {
    car->engineRPM = 3500;
    runtime->RunFrame();
    car->canControl = false;
    car->engineRPM = 7000;
    runtime->RunFrame();
    EXPECT_EQ(dashboard->rpm.text->text, "3500");

    // A full scale of zero must not be divided by: the needles rest at their lower angle, and the
    // number still shows 50.
    car->canControl = true;
    car->maxEngineRPM = 0;
    car->maxSpeed = 0;
    car->speed = 50;
    runtime->RunFrame();
    EXPECT_NEAR(Angle(dashboard->rpm), -30.0f, 1e-3f);
    EXPECT_NEAR(Angle(dashboard->speed), 0.0f, 1e-3f);
    EXPECT_EQ(dashboard->speed.text->text, "50");
}

using Wall = RaceScene;

// Thirty frames of 0.05 s make 1.5 widths, which wrap to 0.5 and run negative. The starting offset
// of 0.3 counts for nothing on either axis. Frames of 0.2 s are skipped whole, so the offset stays
// put.
TEST_F(Wall, TextureScrollsOneWidthPerSecondAndSkipsLongFrames) {
    auto material = std::make_shared<engine::Material>("Wall", nullptr);
    material->SetTextureOffset("_MainTex", {0.3f, 0.3f});
    auto* wall = scene().CreateObject("Wall")->AddComponent<WallUpdate>();
    wall->wall = material;
    auto& clock = static_cast<engine::SimulatedClock&>(runtime->clock());
    clock.SetFrameTime(0.05);
    runtime->RunFrames(30);  // 1.5 s
    EXPECT_NEAR(material->GetTextureOffset("_MainTex").x, -0.5f, 1e-3f);
    EXPECT_EQ(material->GetTextureOffset("_MainTex").y, 0.0f);
    clock.SetFrameTime(0.2);
    runtime->RunFrames(3);
    EXPECT_NEAR(material->GetTextureOffset("_MainTex").x, -0.5f, 1e-3f);
}

}  // namespace
