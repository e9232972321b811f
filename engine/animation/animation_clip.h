#pragma once
// AnimationClip: a named, timed set of keyframed tracks that the Animation component plays.
//
// A clip is either a data asset (content/<path>.json, {"type": "AnimationClip", "fields": {...}})
// or written inline into an Animation component's fields. Each track drives one property of the
// animated object or of a child found by a path of names ("Icon/Shine"); keyframes are sampled
// with straight-line interpolation and hold their first and last values outside their range.
//
//   {"name": "Intro", "length": 0.5, "wrapMode": 0, "tracks": [
//      {"path": "", "property": 1, "keys": [{"time": 0, "value": {"x": 0, "y": 0, "z": 1, "w": 0}},
//                                           {"time": 0.5, "value": {"x": 1, "y": 1, "z": 1, "w": 0}}]}]}

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// What a track animates. The key value is read as:
//   LocalPosition, LocalScale, LocalEulerAngles   x, y, z (degrees for angles, per component)
//   CanvasGroupAlpha                              x
//   ImageColor                                    x, y, z, w as r, g, b, a
enum class AnimatedProperty : int32_t {
    LocalPosition = 0,
    LocalScale = 1,
    LocalEulerAngles = 2,
    CanvasGroupAlpha = 3,
    ImageColor = 4,
};

// What happens when the playing time reaches the clip's length.
enum class AnimationWrapMode : int32_t {
    Once = 0,  // the last pose stays and the clip stops
    Loop = 1,  // starts again from the beginning
};

struct AnimationKeyframe {
    float time = 0;  // seconds from the start of the clip
    Vector4 value{};

    template <class F> void Fields(F&& f) {
        f("time", time);
        f("value", value);
    }
};

struct AnimationTrack {
    std::string path;  // child of the animated object by names; "" is the object itself
    AnimatedProperty property = AnimatedProperty::LocalScale;
    std::vector<AnimationKeyframe> keys;  // in increasing time

    // The value at a time; keys outside the range hold. An empty track gives a zero vector.
    Vector4 Evaluate(float time) const;

    template <class F> void Fields(F&& f) {
        f("path", path);
        f("property", property);
        f("keys", keys);
    }
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    AnimationWrapMode wrapMode = AnimationWrapMode::Once;
    std::vector<AnimationTrack> tracks;

    // A problem that would make the clip play wrongly (keys out of order, a non-positive or
    // non-finite length), or "" when it is sound.
    std::string Validate() const;

    template <class F> void Fields(F&& f) {
        f("name", name);
        f("length", length);
        f("wrapMode", wrapMode);
        f("tracks", tracks);
    }
};

}  // namespace engine
