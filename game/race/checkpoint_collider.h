#pragma once
// CheckpointCollider: a checkpoint's trigger volume. A collider entering it counts for the racer
// whose root object carries RacerLaps, when the collider's object has the racers' tag.

#include <string>

#include "engine/core/collision.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/race/laps.h"

class CheckpointCollider : public engine::Component {
public:
    engine::Ref<Laps> laps;

    template <class F> void Fields(F&& f) { f("laps", laps); }

    CheckpointCollider() = default;
    CheckpointCollider(const CheckpointCollider&) = default;
    ~CheckpointCollider() override;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    std::string playerTag = "Player";  // every racer car's colliders carry it
};
