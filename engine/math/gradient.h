#pragma once
// A colour gradient: colour keys and alpha keys at times 0..1, evaluated by blending linearly
// between the neighbouring keys (the first key's value before it, the last one's after it).
// Without keys it is white throughout.
//
//   content: {"colorKeys": [{"color": {...}, "time": 0}, ...], "alphaKeys": [{"alpha": 1, "time": 0}]}

#include <vector>

#include "engine/math/color.h"

namespace engine {

struct Gradient {
    struct ColorKey {
        Color color = Color::White();
        float time = 0;
        template <class F> void Fields(F&& f) {
            f("color", color);
            f("time", time);
        }
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
        template <class F> void Fields(F&& f) {
            f("alpha", alpha);
            f("time", time);
        }
    };

    std::vector<ColorKey> colorKeys;  // kept in time order by the author
    std::vector<AlphaKey> alphaKeys;

    template <class F> void Fields(F&& f) {
        f("colorKeys", colorKeys);
        f("alphaKeys", alphaKeys);
    }

    // The colour at time t (clamped to 0..1; not a number reads as 0).
    Color Evaluate(float t) const;
};

}  // namespace engine
