/*
 * Turns a trigger entry into a lap event: the tag filters the colliders, RacerLaps on the root
 * identifies the racer, and this object's own transform tells Laps which checkpoint was entered.
 */
#include "game/race/checkpoint_collider.h"

#include "engine/core/component_registry.h"
#include "game/race/racer_laps.h"

ENGINE_COMPONENT(CheckpointCollider);

CheckpointCollider::~CheckpointCollider() = default;

void CheckpointCollider::OnTriggerEnter(engine::Collider& other) {
    if (!laps || !other.gameObject().CompareTag(playerTag)) return;
    RacerLaps* racerLaps = other.transform().root().GetComponent<RacerLaps>();
    if (!racerLaps) return;
    laps->Triggered(transform(), *racerLaps);
}
