#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/tuning/lights_materials.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/car_lights.h"

namespace {

using engine::Color;
using vehicle::CarLight;
using LightType = vehicle::CarLights::LightType;

// A car model: a controller, lamps below a body, and two lamp meshes sharing one glass material
// with a second car's mesh.
class LightsMaterialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        car = runtime.CreateObject("Car");
        controller = car->AddComponent<vehicle::CarController>();
        body = runtime.CreateObject("Body", car);
        brakeLamp = AddLamp(LightType::BrakeLight, 1.0f);
        AddLamp(LightType::HeadLight, 1.0f);
        reverseLamp = AddLamp(LightType::ReverseLight, 1.0f);
        glass = std::make_shared<engine::Material>("LampGlass", nullptr);
        brakeMesh = AddMesh("BrakeGlass");
        reverseMesh = AddMesh("ReverseGlass");
        otherCarMesh = runtime.CreateObject("OtherCarGlass")->AddComponent<engine::MeshRenderer>();
        otherCarMesh->SetSharedMaterial(glass);
    }
    CarLight* AddLamp(LightType type, float onIntensity, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* lamp = runtime.CreateObject("Lamp", parent ? parent : body);
        lamp->AddComponent<engine::Light>();
        auto* light = lamp->AddComponent<CarLight>();
        light->lightType = type;
        light->onIntensity = onIntensity;
        return light;
    }
    engine::MeshRenderer* AddMesh(const char* name) {
        auto* renderer = runtime.CreateObject(name, body)->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(glass);
        return renderer;
    }
    LightsMaterials* AddComponent(bool withBrakeMesh = true, bool withReverseMesh = true) {
        auto* lights = car->AddComponent<LightsMaterials>();
        if (withBrakeMesh) lights->brakeLightsRend = engine::Ref<engine::MeshRenderer>(brakeMesh);
        if (withReverseMesh) lights->reverseLightsRend = engine::Ref<engine::MeshRenderer>(reverseMesh);
        return lights;
    }
    static Color Emission(engine::MeshRenderer* renderer) {
        return renderer->sharedMaterial()->GetColor("_EmissionColor", Color(0.5f, 0.5f, 0.5f, 0.5f));
    }

    engine::Runtime runtime;
    engine::SceneObject* car = nullptr;
    engine::SceneObject* body = nullptr;
    vehicle::CarController* controller = nullptr;
    CarLight* brakeLamp = nullptr;
    CarLight* reverseLamp = nullptr;
    std::shared_ptr<engine::Material> glass;
    engine::MeshRenderer* brakeMesh = nullptr;
    engine::MeshRenderer* reverseMesh = nullptr;
    engine::MeshRenderer* otherCarMesh = nullptr;
};

const Color RED(1, 0, 0, 1), WHITE(1, 1, 1, 1), BLACK(0, 0, 0, 1);

TEST_F(LightsMaterialsTest, LampGlassFollowsBrakeAndReverseLights) {
    LightsMaterials* lights = AddComponent();
    struct Case {
        const char* label;
        bool braking, reversing;
        float lampIntensity;
        Color brake, reverse;
    };
    const Case cases[] = {
        {"idle", false, false, 1.0f, BLACK, BLACK},
        {"braking", true, false, 1.0f, RED, BLACK},
        {"backing up", false, true, 1.0f, BLACK, WHITE},
        {"both", true, true, 1.0f, RED, WHITE},
        {"lit at exactly 0.5 counts as off", true, true, 0.5f, BLACK, BLACK},
        {"lit at 0.51 counts as on", true, true, 0.51f, RED, WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        brakeLamp->onIntensity = reverseLamp->onIntensity = c.lampIntensity;
        controller->braking = c.braking;
        controller->reversing = c.reversing;
        runtime.RunFrame();
        EXPECT_EQ(Emission(brakeMesh), c.brake);
        EXPECT_EQ(Emission(reverseMesh), c.reverse);
    }
    // Each mesh got its own copy: the glass shared with the other car is untouched.
    EXPECT_TRUE(brakeMesh->OwnsMaterial(0));
    EXPECT_FALSE(glass->HasColor("_EmissionColor"));
    EXPECT_FALSE(otherCarMesh->sharedMaterial()->HasColor("_EmissionColor"));
    EXPECT_EQ(lights->allLights.size(), 3u);
    EXPECT_EQ(lights->brakeLights.size(), 1u);
    EXPECT_EQ(lights->reverseLights.size(), 1u);
}

TEST_F(LightsMaterialsTest, TheGlassChangesOnlyWhenItsLampDoes) {
    AddComponent();
    runtime.RunFrame();
    ASSERT_TRUE(brakeMesh->OwnsMaterial(0));
    const engine::Material& brakeGlass = *brakeMesh->sharedMaterial();
    // The renderer uploads a material again whenever its revision moves: a lamp that stays as
    // it was leaves its glass alone, frame after frame.
    const uint64_t dark = brakeGlass.revision();
    runtime.RunFrames(3);
    EXPECT_EQ(brakeGlass.revision(), dark);
    controller->braking = true;
    runtime.RunFrame();
    EXPECT_EQ(Emission(brakeMesh), RED);
    const uint64_t lit = brakeGlass.revision();
    EXPECT_GT(lit, dark);
    runtime.RunFrames(3);
    EXPECT_EQ(brakeGlass.revision(), lit);
    // Something else writing the glass is put right on the next frame.
    brakeMesh->sharedMaterial()->SetColor("_EmissionColor", WHITE);
    runtime.RunFrame();
    EXPECT_EQ(Emission(brakeMesh), RED);
    // So is a new glass given to the mesh (as the garage does), shared or its own, even one
    // that already shows the colour: it gets a copy of its own, lit.
    auto fresh = std::make_shared<engine::Material>("NewGlass", nullptr);
    fresh->SetColor("_EmissionColor", RED);
    brakeMesh->SetSharedMaterial(fresh);
    runtime.RunFrame();
    EXPECT_TRUE(brakeMesh->OwnsMaterial(0));
    EXPECT_NE(brakeMesh->sharedMaterial(), fresh);
    EXPECT_EQ(Emission(brakeMesh), RED);
    brakeMesh->SetMaterial(std::make_shared<engine::Material>("OwnGlass", nullptr));
    runtime.RunFrame();
    EXPECT_EQ(brakeMesh->sharedMaterial()->name(), "OwnGlass");
    EXPECT_EQ(Emission(brakeMesh), RED);
}

TEST_F(LightsMaterialsTest, OnlyTheFirstBrakeLightOfActiveLampsDecides) {
    CarLight* second = AddLamp(LightType::BrakeLight, 0.0f);  // stays dark
    engine::SceneObject* hidden = runtime.CreateObject("Spare", body);
    AddLamp(LightType::BrakeLight, 1.0f, hidden);
    hidden->SetActive(false);
    LightsMaterials* lights = AddComponent();
    controller->braking = true;
    runtime.RunFrame();
    ASSERT_EQ(lights->brakeLights.size(), 2u);  // the inactive lamp is not collected
    EXPECT_EQ(lights->brakeLights[1].Get(), second);
    EXPECT_EQ(Emission(brakeMesh), RED);
}

TEST_F(LightsMaterialsTest, LampWithoutLightOrRendererIsLeftAlone) {
    // No reverse lamp at all, and no brake-lamp renderer: neither mesh is touched.
    engine::Destroy(reverseLamp->gameObject());
    runtime.RunFrame();
    AddComponent(/*withBrakeMesh=*/false, /*withReverseMesh=*/true);
    controller->braking = controller->reversing = true;
    runtime.RunFrames(2);
    EXPECT_FALSE(brakeMesh->OwnsMaterial(0));
    EXPECT_FALSE(reverseMesh->OwnsMaterial(0));
    EXPECT_FALSE(glass->HasColor("_EmissionColor"));

    // A brake lamp that lost its scene light is left alone too.
    engine::Destroy(*brakeLamp->GetComponent<engine::Light>());
    car->GetComponent<LightsMaterials>()->brakeLightsRend = engine::Ref<engine::MeshRenderer>(brakeMesh);
    runtime.RunFrames(2);
    EXPECT_FALSE(brakeMesh->OwnsMaterial(0));
}

}  // namespace
