#pragma once
// DirectionalLensFlare: a distance flare that also shows only while its lamp points at the
// camera. The distance brightness is scaled by how close the lamp's forward is to the reverse of
// the camera's forward: 1 when they are exactly opposite (dot −1), falling linearly to 0 at
// dot MAX_DOT (120 degrees between the two forwards) and 0 beyond.

#include "game/effects/distance_lens_flare.h"

class DirectionalLensFlare : public DistanceLensFlare {
public:
    static constexpr float MAX_DOT = -0.5f;

    DirectionalLensFlare() = default;
    DirectionalLensFlare(const DirectionalLensFlare&) = default;
    ~DirectionalLensFlare() override;

protected:
    float GetFlareBrightness() override;
};
