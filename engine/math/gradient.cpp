/*
 * Samples red, green, blue and alpha separately, so colour and alpha keys may differ in number and
 * timing.
 */
#include "engine/math/gradient.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {
namespace {

// Needs at least one key; Evaluate checks for empty lists before calling.
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, Get get) -> decltype(get(keys.front())) {
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25, a quarter of the way to the later
            // key.
            const float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    // Clamp01 would let NaN through; infinities also read as 0 here.
    t = std::isfinite(t) ? Mathf::Clamp01(t) : 0.0f;
    Color out = Color::White();
    if (!colorKeys.empty()) {
        out.r = Sample(colorKeys, t, [](const ColorKey& k) { return k.color.r; });
        out.g = Sample(colorKeys, t, [](const ColorKey& k) { return k.color.g; });
        out.b = Sample(colorKeys, t, [](const ColorKey& k) { return k.color.b; });
    }
    out.a = alphaKeys.empty() ? 1.0f : Sample(alphaKeys, t, [](const AlphaKey& k) { return k.alpha; });
    return out;
}

}  // namespace engine
