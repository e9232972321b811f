#pragma once
// RaceLinks: what the light effects need to know about the race level they run in, asked in one
// place: the player's car (the first racer of the level spawner's racer list), the car the
// spawner's follow camera follows, and whether the level's traffic manager drives a night level.
//
// The race module answers these questions: it installs its answers with Install. Until it has,
// and in scenes without a race, every answer is "none", which the effects take as "no spawner,
// no camera, no traffic manager": the siren control hides, the blur waits for a car, and light
// projectors treat the level as day.

#include <functional>
#include <optional>

#include "engine/core/scene_object.h"

namespace RaceLinks {

struct Answers {
    // The first object of the spawner's racer list, or nullptr (no spawner, empty list).
    std::function<engine::SceneObject*()> playerCar;
    // The car object the spawner's follow camera follows, or nullptr (no spawner or camera).
    std::function<engine::SceneObject*()> followedCar;
    // The traffic manager's `night`, or nullopt without a traffic manager.
    std::function<std::optional<bool>()> night;
};

// Replaces every answer (an empty function answers "none").
void Install(Answers answers);

engine::SceneObject* PlayerCar();
engine::SceneObject* FollowedCar();
std::optional<bool> Night();

}  // namespace RaceLinks
