#pragma once
// RaceCameraEffects: gives a race level's camera its speed blur. On its first frame it finds the
// camera the level spawner's racers are followed by and puts a Blur on it (unless it has one),
// with `motionBlurMaterial`. A level keeps this on an object of its own, so the camera object
// stays as the level authored it.

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

class RaceCameraEffects : public engine::Component {
public:
    std::shared_ptr<engine::Material> motionBlurMaterial;

    template <class F> void Fields(F&& f) { f("motionBlurMaterial", motionBlurMaterial); }

    RaceCameraEffects() = default;
    RaceCameraEffects(const RaceCameraEffects&) = default;
    ~RaceCameraEffects() override;

    void Awake() override;
};
