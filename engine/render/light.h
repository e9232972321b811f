#pragma once
// Light: a scene light the renderer shades with. Car lamps, street lamps and the sun.

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

class Light : public Component {
public:
    Light() = default;
    Light(const Light&) = default;
    // Out of line, with the type's registration, so that using the type links the registration.
    ~Light() override;
    LightType type = LightType::Point;
    Color color = Color::White();
    float intensity = 1.0f;  // multiplier of color; 0 is dark (brake lamps idle near it)
    float range = 10.0f;     // metres reached by point and spot lights
    float spotAngle = 30.0f; // full cone angle in degrees, spot lights only

    template <class F> void Fields(F&& f) {
        f("type", type);
        f("color", color);
        f("intensity", intensity);
        f("range", range);
        f("spotAngle", spotAngle);
    }
};

}  // namespace engine
