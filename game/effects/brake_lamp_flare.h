#pragma once
// BrakeLampFlare: the flare of a car's brake lamp. A directional flare (it shows while the lamp
// faces the camera, fading with distance) whose brightness also follows the car's brakes: full
// while the car brakes, `idleShare` of it otherwise (the lamps glow as tail lights). Unlike the
// head lamp flares it is worked out every frame, since the brakes change all the time.

#include "engine/core/ref.h"
#include "game/effects/directional_lens_flare.h"
#include "packages/vehicle/car_controller.h"

class BrakeLampFlare : public DirectionalLensFlare {
public:
    float idleShare = 0.3f;

    template <class F> void Fields(F&& f) {
        DirectionalLensFlare::Fields(f);
        f("idleShare", idleShare);
    }

    BrakeLampFlare() = default;
    // The copy finds its own car when it wakes.
    BrakeLampFlare(const BrakeLampFlare& other) : DirectionalLensFlare(other), idleShare(other.idleShare) {}
    ~BrakeLampFlare() override;

    void Awake() override;
    void LateUpdate() override;

protected:
    float GetFlareBrightness() override;

private:
    engine::Ref<vehicle::CarController> car;
};
