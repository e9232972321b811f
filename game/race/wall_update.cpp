/*
 * Lowers a texture offset by the frame time and hands it to the wall's material.
 */
#include "game/race/wall_update.h"

#include "engine/core/component_registry.h"
#include "engine/core/time.h"

ENGINE_COMPONENT(WallUpdate);

WallUpdate::~WallUpdate() = default;

void WallUpdate::Start() {
    if (wall) wall->SetTextureOffset("_MainTex", {0.0f, 0.0f});
}

void WallUpdate::Update() {
    const float dt = engine::Time::DeltaTime();
    if (!(dt < LONGEST_FRAME)) return;
    f -= dt;
    // One addition suffices, as dt is below 0.1: -1.04 becomes -0.04.
    if (f < -1.0f) f += 1.0f;
    if (wall) wall->SetTextureOffset("_MainTex", {f, 0.0f});
}
