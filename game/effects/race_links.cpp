#include "game/effects/race_links.h"

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "game/effects/night_level.h"
#include "game/race/spawn_points.h"
#include "packages/vehicle/vehicle_camera.h"

namespace RaceLinks {

namespace {

Answers& TheAnswers() {
    static Answers answers;
    return answers;
}

}  // namespace

void Install(Answers answers) { TheAnswers() = std::move(answers); }

// The race's own answers, used unless a test installed others.
engine::SceneObject* PlayerCar() {
    const Answers& a = TheAnswers();
    if (a.playerCar) return a.playerCar();
    SpawnPoints* spawner = engine::FindObjectOfType<SpawnPoints>();
    if (!spawner) return nullptr;
    for (const auto& racer : spawner->rivalList)
        if (racer) return racer.Get();
    return nullptr;
}

engine::SceneObject* FollowedCar() {
    const Answers& a = TheAnswers();
    if (a.followedCar) return a.followedCar();
    SpawnPoints* spawner = engine::FindObjectOfType<SpawnPoints>();
    if (!spawner || !spawner->cam || !spawner->cam->playerCar) return nullptr;
    return &spawner->cam->playerCar->gameObject();
}

// The traffic manager's `night` once traffic installs it here; without that answer, the level's
// own NightLevel; without either, the level reads as day.
std::optional<bool> Night() {
    const Answers& a = TheAnswers();
    if (a.night)
        if (std::optional<bool> night = a.night()) return night;
    if (NightLevel* level = engine::FindObjectOfType<NightLevel>()) return level->night;
    return std::nullopt;
}

}  // namespace RaceLinks
