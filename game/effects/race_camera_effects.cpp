/*
 * Runs once, in Awake: it goes from the level's spawner to its camera object and adds a Blur
 * there. If either link is missing it logs a warning and changes nothing.
 */
#include "game/effects/race_camera_effects.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/effects/blur.h"
#include "game/race/spawn_points.h"

namespace {
constexpr const char* LOG = "effects";
}  // namespace

RaceCameraEffects::~RaceCameraEffects() = default;

void RaceCameraEffects::Awake() {
    SpawnPoints* spawner = gameObject().scene().FindObjectOfType<SpawnPoints>(true);
    if (!spawner || !spawner->cam) {
        engine::Log::WarningFormat(LOG, "{0}: no race camera in this level; no speed blur", name());
        return;
    }
    engine::SceneObject& camera = spawner->cam->gameObject();
    // A Blur already on the camera keeps its own material, and no second one is added beside it.
    if (camera.GetComponent<Blur>()) return;
    Blur* blur = camera.AddComponent<Blur>();
    blur->motionBlurMaterial = motionBlurMaterial;
}

ENGINE_COMPONENT(RaceCameraEffects);
