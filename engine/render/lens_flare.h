#pragma once
// LensFlare: a glare drawn over the screen where a bright light is seen (headlamps, police
// lights). The renderer fades it in and out as the light comes into and out of view.

#include "engine/core/component.h"
#include "engine/math/color.h"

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
};

}  // namespace engine
