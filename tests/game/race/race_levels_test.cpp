// The four race levels of the build: each loads and carries what a race needs, and each looks as
// its level select button says (day, dusk, night, police).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/ads/rate_us.h"
#include "game/effects/light_projector.h"
#include "game/effects/night_level.h"
#include "game/effects/race_camera_effects.h"
#include "game/effects/siren.h"
#include "game/race/car_reset.h"
#include "game/race/checkpoint_collider.h"
#include "game/race/game_over.h"
#include "game/race/laps.h"
#include "game/race/pause_menu.h"
#include "game/race/race_minimap.h"
#include "game/race/rank.h"
#include "game/race/spawn_points.h"
#include "game/race/waypoint_circuit.h"
#include "game/shell/scene_loader.h"

namespace {

std::unique_ptr<engine::Scene> LoadLevel(int n) {
    engine::Log::Capture log;
    auto scene = engine::BuildList::Load("Level" + std::to_string(n));
    EXPECT_TRUE(scene) << (log.Entries().empty() ? "" : log.Entries().back().message);
    return scene;
}

engine::Light* Sun(engine::Scene& scene) {
    for (engine::Light* l : scene.FindObjectsOfType<engine::Light>(true))
        if (l->type == engine::LightType::Directional) return l;
    return nullptr;
}

TEST(RaceLevels, EveryLevelCarriesTheRace) {
    engine::ProcessState::SimulateRelaunch();
    for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE("Level" + std::to_string(n));
        ASSERT_GE(engine::BuildList::IndexOf("Level" + std::to_string(n)), 0);
        auto scene = LoadLevel(n);
        ASSERT_TRUE(scene);

        auto* circuit = scene->FindObjectOfType<WaypointCircuit>(true);
        ASSERT_TRUE(circuit);
        ASSERT_GE(circuit->waypointList.size(), 2u);
        for (const auto& wp : circuit->waypointList) EXPECT_TRUE(wp);

        auto* laps = scene->FindObjectOfType<Laps>(true);
        ASSERT_TRUE(laps);
        EXPECT_EQ(laps->maxLaps, 2);
        ASSERT_EQ(laps->checkPoints.size(), 4u);
        for (const auto& cp : laps->checkPoints) {
            ASSERT_TRUE(cp);
            auto* collider = cp->gameObject().GetComponent<CheckpointCollider>();
            ASSERT_TRUE(collider);
            EXPECT_EQ(collider->laps.Get(), laps);
        }

        // At most five spawn points, all behind the start line (checkpoint 0) on the route's way.
        auto* spawns = scene->FindObjectOfType<SpawnPoints>(true);
        ASSERT_TRUE(spawns);
        EXPECT_GE(spawns->pointsList.size(), 2u);
        EXPECT_LE(spawns->pointsList.size(), 5u);
        const engine::Transform& start = *laps->checkPoints[0];
        for (const auto& point : spawns->pointsList) {
            ASSERT_TRUE(point);
            const engine::Vector3 d = point->position() - start.position();
            EXPECT_LT(engine::Vector3::Dot(d, start.forward()), 0.0f) << point->gameObject().name();
            EXPECT_LT(d.Magnitude(), 60.0f) << point->gameObject().name();
        }

        auto* gameOver = scene->FindObjectOfType<GameOver>(true);
        ASSERT_TRUE(gameOver);
        EXPECT_EQ(gameOver->numLevel, n);
        EXPECT_TRUE(gameOver->gameOverGui);
        EXPECT_TRUE(gameOver->rateUs);
        EXPECT_TRUE(scene->FindObjectOfType<Rank>(true));
        EXPECT_TRUE(scene->FindObjectOfType<PauseMenu>(true));
        EXPECT_TRUE(scene->FindObjectOfType<CarReset>(true));
        EXPECT_TRUE(scene->FindObjectOfType<SceneLoader>(true));
        EXPECT_TRUE(Sun(*scene));

        // The HUD beyond the race rules: minimap, camera and reset buttons, a rate dialog with
        // its answers, and the speed blur put on the race camera.
        auto* minimap = scene->FindObjectOfType<RaceMinimap>(true);
        ASSERT_TRUE(minimap);
        EXPECT_EQ(minimap->spawnPoints.Get(), spawns);
        EXPECT_TRUE(scene->Find("Canvas/CameraButton"));
        EXPECT_TRUE(scene->Find("Canvas/ResetButton"));
        ASSERT_TRUE(gameOver->rateUs->dialogRateUs);
        // The dialog waits inactive for the race end.
        const engine::Transform& dialog = gameOver->rateUs->dialogRateUs->transform();
        EXPECT_TRUE(dialog.Find("ButtonRate"));
        EXPECT_TRUE(dialog.Find("ButtonClose"));
        auto* effects = scene->FindObjectOfType<RaceCameraEffects>(true);
        ASSERT_TRUE(effects);
        EXPECT_TRUE(effects->motionBlurMaterial);
        EXPECT_TRUE(spawns->cam);
        EXPECT_TRUE(scene->FindObjectOfType<Siren>(true));  // shows itself for a police car only
    }
}

// Dusk and night differ from day in the sun's colour, strength and angle and in the sky; only
// the night level says it is night, and its street lamps are lit lights kept only at night.
TEST(RaceLevels, DuskAndNightLookDifferentFromDay) {
    engine::ProcessState::SimulateRelaunch();
    auto day = LoadLevel(0), dusk = LoadLevel(1), night = LoadLevel(2);
    ASSERT_TRUE(day && dusk && night);
    engine::Light *daySun = Sun(*day), *duskSun = Sun(*dusk), *nightSun = Sun(*night);
    ASSERT_TRUE(daySun && duskSun && nightSun);
    auto differs = [](const engine::Light& a, const engine::Light& b) {
        const float ia = a.intensity, ib = b.intensity;
        return std::abs(a.color.r * ia - b.color.r * ib) + std::abs(a.color.g * ia - b.color.g * ib) +
                   std::abs(a.color.b * ia - b.color.b * ib) >
               0.2f;
    };
    EXPECT_TRUE(differs(*daySun, *duskSun));
    EXPECT_TRUE(differs(*daySun, *nightSun));
    EXPECT_TRUE(differs(*duskSun, *nightSun));
    // A dusk sun is low and warm.
    EXPECT_GT(duskSun->color.r, duskSun->color.b + 0.3f);
    const float cosine = engine::Vector3::Dot(daySun->transform().forward().Normalized(),
                                              duskSun->transform().forward().Normalized());
    EXPECT_LT(cosine, std::cos(20.0f * 3.14159265f / 180.0f));  // more than 20 degrees apart
    EXPECT_LT(nightSun->intensity, 0.3f);
    // Each under its own sky, which also sets how much ambient light the scene gets.
    auto skyOf = [](engine::Scene& scene) {
        auto* spawns = scene.FindObjectOfType<SpawnPoints>(true);
        auto* camera = spawns && spawns->cam ? spawns->cam->GetComponent<engine::Camera>() : nullptr;
        return camera ? std::optional<engine::SkyPreset>(camera->sky) : std::nullopt;
    };
    EXPECT_EQ(skyOf(*day), engine::SkyPreset::Day);
    EXPECT_EQ(skyOf(*dusk), engine::SkyPreset::Dusk);
    EXPECT_EQ(skyOf(*night), engine::SkyPreset::Night);

    for (engine::Scene* scene : {day.get(), dusk.get()}) {
        auto* level = scene->FindObjectOfType<NightLevel>(true);
        EXPECT_TRUE(!level || !level->night);
    }
    auto* nightLevel = night->FindObjectOfType<NightLevel>(true);
    ASSERT_TRUE(nightLevel);
    EXPECT_TRUE(nightLevel->night);
    int litLamps = 0;
    for (LightProjector* projector : night->FindObjectsOfType<LightProjector>(true))
        if (auto* light = projector->gameObject().GetComponent<engine::Light>())
            if (light->type != engine::LightType::Directional && light->intensity > 0 && light->range > 0) ++litLamps;
    EXPECT_GE(litLamps, 8);
}

TEST(RaceLevels, PoliceLevelRacesPoliceOpponents) {
    engine::ProcessState::SimulateRelaunch();
    auto scene = LoadLevel(3);
    ASSERT_TRUE(scene);
    auto* spawns = scene->FindObjectOfType<SpawnPoints>(true);
    ASSERT_TRUE(spawns);
    EXPECT_GE(std::count(spawns->opponentIds.begin(), spawns->opponentIds.end(), "police"), 2);
}

}  // namespace
