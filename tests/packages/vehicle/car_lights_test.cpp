/*
 * Checks that the lamps of a car show the state of its controller and switches. Each test sets
 * flags such as braking or headLightsOn, runs a frame and reads the intensity of the Light beside
 * the CarLight on each lamp object. The last test stays with the controller and checks what
 * killing and starting the engine does to its values.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/light.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/car_lights.h"

namespace {

using vehicle::CarController;
using vehicle::CarLight;
using vehicle::CarLights;
using LightType = vehicle::CarLights::LightType;

// Builds a car with one lamp of each kind, two levels below the root, so that a lamp has to find
// its car through the body in between.
class CarLightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        car = runtime.CreateObject("Car");
        controller = car->AddComponent<CarController>();
        switches = car->AddComponent<CarLights>();
        engine::SceneObject* body = runtime.CreateObject("Body", car);
        for (LightType type : {LightType::HeadLight, LightType::BrakeLight, LightType::ReverseLight, LightType::Indicator}) {
            engine::SceneObject* lamp = runtime.CreateObject("Lamp", body);
            lamp->AddComponent<engine::Light>()->intensity = -1.0f;  // so a write shows
            auto* light = lamp->AddComponent<CarLight>();
            light->lightType = type;
            light->onIntensity = 2.0f;
            light->offIntensity = type == LightType::BrakeLight ? 0.3f : 0.0f;  // tail-light glow
            lamps.push_back(light);
        }
    }
    // Uses the enum value as an index, which works because SetUp adds the lamps in the order of
    // the enum. A new light type must keep the two in step.
    float Intensity(LightType type) const {
        return lamps[static_cast<size_t>(type)]->GetComponent<engine::Light>()->intensity;
    }

    engine::Runtime runtime;
    engine::SceneObject* car = nullptr;
    CarController* controller = nullptr;
    CarLights* switches = nullptr;
    std::vector<CarLight*> lamps;
};

TEST_F(CarLightsTest, LampsFollowTheCar) {
    struct Case {
        const char* label;
        bool braking, reversing, headLights;
        float head, brake, reverse;
    };
    // The brake lamp falls back to 0.3 rather than 0 since it doubles as the tail light. The last
    // row sets the three flags together, to show that the lamps do not shut one another out.
    const Case cases[] = {
        {"idle", false, false, false, 0.0f, 0.3f, 0.0f},
        {"braking", true, false, false, 0.0f, 2.0f, 0.0f},
        {"backing up", false, true, false, 0.0f, 0.3f, 2.0f},
        {"braking in reverse with head lights", true, true, true, 2.0f, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        controller->braking = c.braking;
        controller->reversing = c.reversing;
        switches->headLightsOn = c.headLights;
        runtime.RunFrame();
        EXPECT_EQ(Intensity(LightType::HeadLight), c.head);
        EXPECT_EQ(Intensity(LightType::BrakeLight), c.brake);
        EXPECT_EQ(Intensity(LightType::ReverseLight), c.reverse);
        EXPECT_EQ(Intensity(LightType::Indicator), 0.0f);
    }
}

TEST_F(CarLightsTest, ALampWhoseLightIsReplacedDrivesTheNewOne) {
    controller->braking = true;
    runtime.RunFrame();
    CarLight* brake = lamps[static_cast<size_t>(LightType::BrakeLight)];
    EXPECT_EQ(Intensity(LightType::BrakeLight), 2.0f);
    // The light the lamp drove goes; a new one put on the lamp is driven from the next frame on.
    engine::Destroy(*brake->GetComponent<engine::Light>());
    // A frame with no light on the lamp at all: the lamp must get through it and not hold on to
    // the destroyed one.
    runtime.RunFrame();
    engine::Light* replacement = brake->gameObject().AddComponent<engine::Light>();
    replacement->intensity = -1.0f;
    controller->braking = false;
    runtime.RunFrame();
    EXPECT_EQ(replacement->intensity, 0.3f);
    controller->braking = true;
    runtime.RunFrame();
    EXPECT_EQ(replacement->intensity, 2.0f);
}

TEST_F(CarLightsTest, IndicatorsBlinkWhileSwitchedOn) {
    switches->indicatorsOn = true;
    switches->indicatorBlinkTime = 0.25f;
    std::vector<float> seen;
    // A blink time of 0.25 s is 15 frames. Frames 5, 20 and 35 each lie five frames into a phase,
    // so a switch that comes a frame early or late does not upset the checks.
    for (int frame = 0; frame < 60; ++frame) {
        runtime.RunFrame();
        seen.push_back(Intensity(LightType::Indicator));
    }
    // Frames at 60 Hz: lit for a quarter second, dark for a quarter second.
    EXPECT_EQ(seen[5], 2.0f);
    EXPECT_EQ(seen[20], 0.0f);
    EXPECT_EQ(seen[35], 2.0f);
}

TEST_F(CarLightsTest, KilledEngineStopsRevsAndBoost) {
    runtime.RunFrame();
    EXPECT_EQ(controller->engineRPM, controller->minEngineRPM);
    controller->boostInput = 2.0f;
    // No frame runs between the kill and the checks, so the values must drop in the call itself;
    // the same holds for StartEngine below.
    controller->KillEngine();
    EXPECT_FALSE(controller->engineRunning());
    EXPECT_EQ(controller->engineRPM, 0.0f);
    EXPECT_EQ(controller->boostInput, 0.0f);
    controller->StartEngine();
    EXPECT_TRUE(controller->engineRunning());
    EXPECT_EQ(controller->engineRPM, controller->minEngineRPM);
}

}  // namespace
