#pragma once
// How far and where a sound is from the listener, turned into a gain, a pan and a pitch shift.

#include <optional>

#include "engine/math/vector.h"

namespace engine {

struct SpatialSettings {
    float spatialBlend = 0.0f;   // 0 flat (same everywhere) .. 1 fully placed in the world
    float minDistance = 1.0f;    // metres; full level up to here
    float maxDistance = 500.0f;  // metres; silent from here on
};

// Where the listener is, which way its right hand points (a unit vector) and how fast it
// moves (metres per second, for the Doppler effect).
struct ListenerPose {
    Vector3 position;
    Vector3 right = Vector3::Right();
    Vector3 velocity;
};

struct SpatialMix {
    float gain = 1.0f;  // 0..1
    float pan = 0.0f;   // -1 left .. 1 right
};

// Gain falls linearly from 1 at minDistance to 0 at maxDistance; pan follows the side the
// sound is on. Both are blended with the flat mix (gain 1, centre) by spatialBlend. Without a
// listener every sound plays flat.
SpatialMix ComputeSpatialMix(const SpatialSettings& settings, Vector3 sourcePosition,
                             const std::optional<ListenerPose>& listener);

// The pitch factor of the Doppler effect for a source and listener moving at the given
// velocities (metres per second), scaled by dopplerLevel (0 none, 1 natural). Above 1 while
// they close in, below 1 while they part; kept within 0.5..2 so that a teleport cannot howl.
float DopplerPitch(float dopplerLevel, Vector3 sourcePosition, Vector3 sourceVelocity, Vector3 listenerPosition,
                   Vector3 listenerVelocity);

}  // namespace engine
