/*
 * Checks when the lens flare components compute their brightness and from what: distance to the
 * main camera, the angle the lamp faces, the visibility of an attached renderer and, for brake
 * lamps, the car's braking. Lamps are built inactive, given their fields and then activated, so
 * the first computation already sees the test's values. Distance and directional flares are read
 * after an enable, while brake flares are read after a frame because they follow the scene
 * continuously. One further test covers night: projectors, car headlights and headlight flares
 * must all agree on whether the level is dark.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "engine/render/lens_flare.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/brake_lamp_flare.h"
#include "game/effects/directional_lens_flare.h"
#include "game/effects/distance_lens_flare.h"
#include "game/effects/effects_fixture.h"
#include "game/effects/light_projector.h"
#include "game/effects/night_level.h"
#include "game/effects/night_headlights.h"
#include "packages/vehicle/car_lights.h"
#include "game/effects/render_visibility.h"

namespace {

using effects_test::EffectsTest;

// The inherited camera stays at the origin looking along +Z unless a test moves it, so a lamp at
// {0, 0, z} is simply z metres away.
class LensFlareTest : public EffectsTest {
protected:
    // A lamp object with a lens flare and a flare component of type T, woken with its fields set.
    template <class T>
    T* AddFlare(engine::Vector3 position, float maxDistance = 100.0f, engine::MeshRenderer* attach = nullptr) {
        engine::SceneObject* o = runtime.CreateObject("Lamp");
        o->transform().SetPosition(position);
        // Kept inactive until the fields are set, because brightness is computed on enabling and
        // would otherwise use the default maxDistance and no attached renderer.
        o->SetActive(false);
        // 7 lies outside the 0 to 1 range the flares produce, so an expected value can only appear
        // if the flare component wrote it.
        o->AddComponent<engine::LensFlare>()->brightness = 7.0f;
        T* flare = o->AddComponent<T>();
        flare->maxDistance = maxDistance;
        if (attach) flare->attachToRenderer = engine::Ref<engine::MeshRenderer>(attach);
        o->SetActive(true);
        return flare;
    }
    engine::MeshRenderer* AddLampRenderer() { return runtime.CreateObject("Lamp glass")->AddComponent<engine::MeshRenderer>(); }
    static float Brightness(const DistanceLensFlare* f) { return f->Flare()->brightness; }
};

TEST_F(LensFlareTest, DistanceBrightnessFallsLinearlyToZeroAtMaxDistance) {
    struct Case {
        float distance, maxDistance, expected;
    };
    // The expected value is 1 - distance / maxDistance, held at zero beyond the reach: 10 m of 20
    // gives 0.5 and 150 m of 100 gives 0. A zero or negative maxDistance also gives 0, even at
    // distance 0, where the division would have no meaning.
    const Case cases[] = {{0, 100, 1.0f},  {50, 100, 0.5f}, {100, 100, 0.0f}, {150, 100, 0.0f},
                          {10, 20, 0.5f},  {0, 0, 0.0f},    {50, 0, 0.0f},    {50, -10, 0.0f}};
    for (const Case& c : cases) {
        auto* flare = AddFlare<DistanceLensFlare>({0, 0, c.distance}, c.maxDistance);
        EXPECT_NEAR(Brightness(flare), c.expected, 1e-6f) << "at " << c.distance << " m of " << c.maxDistance;
        // A flare of zero brightness is still enabled; being out of reach dims it but does not
        // switch it off.
        EXPECT_TRUE(flare->Flare()->enabled());
    }
}

TEST_F(LensFlareTest, BrightnessIsWorkedOutAtEnablingOnlyAndIsZeroWithoutAMainCamera) {
    auto* flare = AddFlare<DistanceLensFlare>({0, 0, 50});
    EXPECT_NEAR(Brightness(flare), 0.5f, 1e-6f);
    // The lamp at 50 m is now 10 m from the camera, which is worth 0.9, yet the value must stay at
    // 0.5 through a frame until the component is enabled again.
    camera->transform().SetPosition({0, 0, 40});
    Frame();
    EXPECT_NEAR(Brightness(flare), 0.5f, 1e-6f);
    flare->SetEnabled(false);
    EXPECT_FALSE(flare->Flare()->enabled());
    flare->SetEnabled(true);
    EXPECT_NEAR(Brightness(flare), 0.9f, 1e-6f);

    // Without its tag the camera no longer counts as the main one. The flare has to be toggled for
    // that to show, since the brightness of 0.9 would otherwise remain.
    camera->gameObject().SetTag("Untagged");
    flare->SetEnabled(false);
    flare->SetEnabled(true);
    EXPECT_EQ(Brightness(flare), 0.0f);
    // At the origin the distance alone would give full brightness, so the zero comes from the
    // absent main camera; it also replaces the initial 7.
    EXPECT_EQ(Brightness(AddFlare<DirectionalLensFlare>({0, 0, 0})), 0.0f);
}

TEST_F(LensFlareTest, DirectionalBrightnessByTheAngleToTheReverseOfTheCameraForward) {
    // The camera looks along +Z; a lamp turned by acos(dot) from +Z about Y has that dot.
    struct Case {
        float dot, distance, expected;
    };
    // The angle's share is (dot + 0.5) / -0.5 clamped to 0..1, then multiplied by the distance
    // share. For dot -0.75 that is -0.25 / -0.5 = 0.5, and at 50 m of 100 it halves again to 0.25.
    // A lamp at right angles to the view, or facing the same way as the camera, gives nothing.
    const Case cases[] = {{-1.0f, 0, 1.0f},   {-0.75f, 0, 0.5f}, {-0.5f, 0, 0.0f}, {0.0f, 0, 0.0f},
                          {1.0f, 0, 0.0f},    {-1.0f, 50, 0.5f}, {-0.75f, 50, 0.25f}};
    for (const Case& c : cases) {
        auto* flare = AddFlare<DirectionalLensFlare>({0, 0, c.distance});
        const float degrees = std::acos(c.dot) * 180.0f / 3.14159265f;
        flare->transform().SetRotation(engine::Quaternion::Euler(0, degrees, 0));
        // AddFlare has already woken the flare unrotated, so it is toggled to make it compute
        // again with the new rotation.
        flare->SetEnabled(false);
        flare->SetEnabled(true);
        EXPECT_NEAR(Brightness(flare), c.expected, 1e-4f) << "dot " << c.dot << " at " << c.distance << " m";
    }
}

TEST_F(LensFlareTest, AnAttachedFlareFollowsItsLampsVisibilityThroughOneSharedVisibility) {
    engine::MeshRenderer* lamp = AddLampRenderer();
    auto* first = AddFlare<DistanceLensFlare>({0, 0, 50}, 100, lamp);
    auto* second = AddFlare<DirectionalLensFlare>({0, 0, 0}, 100, lamp);
    // Two flares on one lamp must share a single RenderVisibility: the first adds it, the second
    // finds it and only adds its own listener, hence the count of 2.
    ASSERT_EQ(lamp->GetComponents<RenderVisibility>().size(), 1u);
    RenderVisibility* visibility = lamp->GetComponent<RenderVisibility>();
    EXPECT_EQ(visibility->onVisibilityChanged.Count(), 2u);
    // The flare object starts with brightness 0 until enabled; then follows the lamp.
    std::optional<bool> heard;
    // The test listens as a third party, which brings the listener count to 3 until the first
    // flare is destroyed.
    visibility->onVisibilityChanged.Add([&](bool v) { heard = v; });

    // No frame runs between the change and the checks, so listeners have to be told within
    // SetVisible itself.
    lamp->SetVisible(true);
    EXPECT_EQ(heard, true);
    EXPECT_TRUE(visibility->IsVisible());
    EXPECT_TRUE(first->enabled() && first->Flare()->enabled());
    lamp->SetVisible(false);
    EXPECT_EQ(heard, false);
    EXPECT_FALSE(visibility->IsVisible());
    EXPECT_FALSE(first->enabled() || first->Flare()->enabled());
    EXPECT_FALSE(second->enabled() || second->Flare()->enabled());

    // Coming into view again works the brightness out anew, from where the camera is now.
    camera->transform().SetPosition({0, 0, 25});
    // The lamp at 50 m is 25 m from the moved camera, so the brightness is 1 - 25 / 100 = 0.75.
    lamp->SetVisible(true);
    EXPECT_NEAR(Brightness(first), 0.75f, 1e-6f);

    // A flare that goes stops listening; the lamp's later changes reach only those left.
    engine::Destroy(first->gameObject());
    Frame();
    // The two listeners left are the second flare and the test's own.
    EXPECT_EQ(visibility->onVisibilityChanged.Count(), 2u);
    lamp->SetVisible(false);
    EXPECT_FALSE(second->enabled());
    EXPECT_EQ(heard, false);
}

TEST_F(LensFlareTest, WithoutAnAttachedRendererAFlareAddsNoVisibility) {
    AddFlare<DistanceLensFlare>({0, 0, 10});
    EXPECT_TRUE(runtime.FindObjectsOfType<RenderVisibility>(true).empty());
}

TEST_F(LensFlareTest, ProjectorsStayAndHeadlightsComeOnOnlyInNightLevels) {
    struct Case {
        const char* what;
        bool installed;
        bool night;
        int levelSays;  // the level's own NightLevel: -1 none, 0 day, 1 night
        bool stays;
    };
    // The traffic manager's answer, when there is one, decides alone; the level's NightLevel
    // counts only when no answer is installed. With neither, the level is taken as day. The last
    // row sets the two against each other.
    const Case cases[] = {{"no traffic manager", false, false, -1, false},
                          {"a day level", true, false, -1, false},
                          {"a night level", true, true, -1, true},
                          {"no traffic manager, the level says night", false, false, 1, true},
                          {"no traffic manager, the level says day", false, false, 0, false},
                          {"the traffic manager's word over the level's", true, false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceLinks::Answers answers;
        // The flag is captured by value because the installed answer outlives this loop and is
        // replaced only in TearDown.
        if (c.installed) answers.night = [n = c.night] { return std::optional<bool>(n); };
        RaceLinks::Install(answers);
        engine::SceneObject* level = runtime.CreateObject("Level");
        if (c.levelSays >= 0) level->AddComponent<NightLevel>()->night = c.levelSays == 1;
        engine::SceneObject* projector = runtime.CreateObject("Projector");
        projector->AddComponent<LightProjector>();
        // The projector may be destroyed during the frames below, so its survival is read through
        // a Ref, which turns false, and not through the raw pointer.
        engine::Ref<engine::SceneObject> ref(projector);
        engine::SceneObject* car = runtime.CreateObject("Car");
        auto* lights = car->AddComponent<vehicle::CarLights>();
        engine::SceneObject* headFlare = runtime.CreateObject("HeadFlare", car);
        headFlare->SetActive(false);
        auto* night = runtime.CreateObject("NightHeadlights", car)->AddComponent<NightHeadlights>();
        // The flare is listed after the component joined an active object, so this relies on the
        // list being read no earlier than the next frame.
        night->flares.emplace_back(headFlare);
        Frame();
        Frame();
        EXPECT_EQ(static_cast<bool>(ref), c.stays);
        EXPECT_EQ(lights->headLightsOn, c.stays);
        EXPECT_EQ(headFlare->activeSelf(), c.stays);
        // The level goes before the next case, or its NightLevel could still answer there.
        engine::Destroy(*level);
        Frame();
    }
}

// A brake lamp's flare: its directional brightness while the car brakes, the idle share of it
// otherwise, followed frame by frame.
TEST_F(LensFlareTest, BrakeLampFlaresBrightenWhileTheCarBrakes) {
    engine::SceneObject* car = runtime.CreateObject("Car");
    auto* controller = car->AddComponent<vehicle::CarController>();
    engine::SceneObject* lamp = runtime.CreateObject("BrakeFlare", car);
    lamp->SetActive(false);
    lamp->transform().SetPosition({0, 0, 50});
    lamp->transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));  // facing the camera
    lamp->AddComponent<engine::LensFlare>();
    auto* flare = lamp->AddComponent<BrakeLampFlare>();
    flare->maxDistance = 100;
    flare->idleShare = 0.25f;
    lamp->SetActive(true);
    Frame();
    // Half the reach gives 0.5 and facing the camera gives a full angle share; idling keeps a
    // quarter of that, 0.125.
    EXPECT_NEAR(Brightness(flare), 0.5f * 0.25f, 1e-5f);
    controller->braking = true;
    Frame();
    EXPECT_NEAR(Brightness(flare), 0.5f, 1e-5f);
    controller->braking = false;
    // Unlike the other flares, this one takes up the camera's move without being re-enabled: 25 m
    // gives 0.75, and the idle share makes it 0.1875.
    camera->transform().SetPosition({0, 0, 25});
    Frame();
    EXPECT_NEAR(Brightness(flare), 0.75f * 0.25f, 1e-5f);
}

// The flare of a lamp that rides two levels below a car that moves, turns and is scaled follows
// the lamp where the car takes it, frame by frame.
TEST_F(LensFlareTest, ABrakeLampFlareFollowsItsCarsPlacement) {
    engine::SceneObject* car = runtime.CreateObject("Car");
    car->AddComponent<vehicle::CarController>();
    engine::SceneObject* holder = runtime.CreateObject("BrakeLamps", car);
    holder->transform().SetLocalPosition({0, 0.7f, -2.2f});
    // The holder's 10 degrees and the lamp's 170 add up to 180, so the lamp faces straight back
    // when the car is unturned. A flare that ignored the holder would be 10 degrees off.
    holder->transform().SetLocalRotation(engine::Quaternion::Euler(0, 10, 0));
    engine::SceneObject* lamp = runtime.CreateObject("BrakeFlare", holder);
    lamp->SetActive(false);
    lamp->transform().SetLocalPosition({0.5f, 0, -0.1f});
    lamp->transform().SetLocalRotation(engine::Quaternion::Euler(0, 170, 0));  // facing backwards
    lamp->AddComponent<engine::LensFlare>();
    auto* flare = lamp->AddComponent<BrakeLampFlare>();
    // With an idle share of 1 braking makes no difference, so the expected value needs only
    // distance and angle.
    flare->idleShare = 1;
    lamp->SetActive(true);
    struct Case {
        engine::Vector3 position, degrees, scale;
        bool lit;  // whether the lamp is in reach and turned to the camera
    };
    // The dark rows fail for different reasons: the car turned by 180 degrees points its lamp away
    // from the camera, and the one at 300 m is out of reach. The others mix turning, tilting and
    // uneven scale.
    const Case cases[] = {{{0, 0, 40}, {0, 0, 0}, {1, 1, 1}, true},      {{3, 1, 20}, {0, 20, 0}, {1, 1, 1}, true},
                          {{0, 0, 40}, {0, 180, 0}, {1, 1, 1}, false},   {{-5, 2, 70}, {10, -30, 5}, {2, 1, 3}, true},
                          {{0, 0, 300}, {0, 0, 0}, {1, 1, 1}, false},    {{1, 0, 10}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true}};
    for (const Case& c : cases) {
        car->transform().SetPositionAndRotation(c.position, engine::Quaternion::Euler(c.degrees));
        car->transform().SetLocalScale(c.scale);
        Frame();
        // What the lamp's own transform says, after the frame.
        const engine::Transform& at = lamp->transform();
        const float distance = (at.position() - camera->transform().position()).Magnitude();
        const float dot = engine::Vector3::Dot(at.forward(), camera->transform().forward());
        // The 100 is the flare's default maxDistance, which this test leaves alone.
        const float expected = (1 - std::clamp(distance / 100, 0.0f, 1.0f)) * std::clamp((dot + 0.5f) / -0.5f, 0.0f, 1.0f);
        SCOPED_TRACE(c.position.z);
        EXPECT_NEAR(Brightness(flare), expected, 1e-5f);
        // The hand-written flag keeps the comparison above from passing merely because both sides
        // are zero.
        EXPECT_EQ(Brightness(flare) > 0.05f, c.lit);
    }
}

}  // namespace
