/*
 * Turns a track's keys into a value at a given time, and checks a clip's length, key times and
 * property numbers before it is played. Evaluate trusts the key order that Validate checks.
 */
#include "engine/animation/animation_clip.h"

#include <cmath>

#include "engine/content/assets.h"

namespace engine {

ENGINE_DATA_ASSET(AnimationClip);

Vector4 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimationKeyframe& next = keys[i];
        // Stops at the first key strictly later than the time, so of two keys sharing a time the
        // later one wins from that moment, which makes a jump.
        if (time >= next.time) continue;
        const AnimationKeyframe& previous = keys[i - 1];
        const float span = next.time - previous.time;
        // With keys at 0 and 0.5, a time of 0.2 gives t = 0.4.
        const float t = span > 0 ? (time - previous.time) / span : 1.0f;
        const Vector4& a = previous.value;
        const Vector4& b = next.value;
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t};
    }
    return keys.back().value;
}

std::string AnimationClip::Validate() const {
    if (!std::isfinite(length) || length <= 0) return "length must be a positive number of seconds";
    for (size_t t = 0; t < tracks.size(); ++t) {
        const auto& keys = tracks[t].keys;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (!std::isfinite(keys[k].time))
                return "tracks[" + std::to_string(t) + "].keys[" + std::to_string(k) + "]: time is not a number";
            if (k > 0 && keys[k].time < keys[k - 1].time)
                return "tracks[" + std::to_string(t) + "].keys[" + std::to_string(k) +
                       "]: keys must be in increasing time";
        }
        const auto property = static_cast<int32_t>(tracks[t].property);
        // The bound is the last enumerator, so a property added after ImageColor must replace it
        // here.
        if (property < 0 || property > static_cast<int32_t>(AnimatedProperty::ImageColor))
            return "tracks[" + std::to_string(t) + "]: unknown property " + std::to_string(property);
    }
    return {};
}

}  // namespace engine
