#pragma once
// LensFlare: a glare drawn over the screen where a bright light is seen (headlamps, police
// lights). The renderer fades it in and out as the light comes into and out of view, and out
// while something stands between the camera and the light (the occlusion test below).

#include <functional>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class LensFlare : public Component {
public:
    LensFlare() = default;
    LensFlare(const LensFlare&) = default;
    // Out of line, with the type's registration, so that using the type links the registration.
    ~LensFlare() override;
    float brightness = 1.0f;  // size and strength multiplier; 0 hides the flare
    Color color = Color::White();
    float fadeSpeed = 3.0f;   // brightness units per second when the flare appears or hides

    template <class F> void Fields(F&& f) {
        f("brightness", brightness);
        f("color", color);
        f("fadeSpeed", fadeSpeed);
    }

    // Whether something hides a flare at `flare` from a camera at `from`: a line cast through the
    // physics world, installed by the module that owns it. Without a test no flare is hidden.
    using OcclusionTest = std::function<bool(Vector3 from, Vector3 flare)>;
    static void SetOcclusionTest(OcclusionTest test);
    static const OcclusionTest& occlusionTest();
    static bool Occluded(Vector3 from, Vector3 flare);
};

}  // namespace engine
