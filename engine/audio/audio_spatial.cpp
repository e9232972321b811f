/*
 * Turns positions and velocities into the gain, pan and pitch of a sound. The two entry points are
 * independent and keep no state between calls. Both swap non-finite settings for a fallback before
 * clamping them.
 */
#include "engine/audio/audio_spatial.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float SPEED_OF_SOUND = 343.0f;  // metres per second in air

// Has to run before std::clamp or std::max, as a NaN can pass through their comparisons.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

SpatialMix ComputeSpatialMix(const SpatialSettings& settings, Vector3 sourcePosition,
                             const std::optional<ListenerPose>& listener) {
    const float blend = std::clamp(Finite(settings.spatialBlend, 0.0f), 0.0f, 1.0f);
    if (!listener || blend == 0.0f) return {};

    const Vector3 offset = sourcePosition - listener->position;
    const float distance = offset.Magnitude();
    const float minDistance = std::max(0.0f, Finite(settings.minDistance, 1.0f));
    const float maxDistance = Finite(settings.maxDistance, 500.0f);
    float placedGain;
    // With minDistance tested first, the division is reached only when maxDistance is the larger.
    // For 1 and 500, a distance of 250.5 gives 249.5 / 499 = 0.5.
    if (distance <= minDistance) placedGain = 1.0f;
    else if (distance >= maxDistance) placedGain = 0.0f;
    else placedGain = (maxDistance - distance) / (maxDistance - minDistance);
    if (!std::isfinite(placedGain)) placedGain = 0.0f;  // a source at infinity

    const float placedPan = std::clamp(Vector3::Dot(offset.Normalized(), listener->right), -1.0f, 1.0f);
    // A placed gain of 0.2 at blend 0.5 gives 1 - 0.8 * 0.5 = 0.6.
    return {1.0f + (placedGain - 1.0f) * blend, placedPan * blend};
}

float DopplerPitch(float dopplerLevel, Vector3 sourcePosition, Vector3 sourceVelocity, Vector3 listenerPosition,
                   Vector3 listenerVelocity) {
    const float level = std::max(0.0f, Finite(dopplerLevel, 0.0f));
    const Vector3 toListener = (listenerPosition - sourcePosition).Normalized();
    if (level == 0.0f || toListener == Vector3::Zero()) return 1.0f;
    // Speeds along the line from source to listener, positive towards the listener's side;
    // kept below the speed of sound so the ratio stays finite.
    const float limit = SPEED_OF_SOUND * 0.9f;
    const float sourceSpeed = std::clamp(Finite(Vector3::Dot(sourceVelocity, toListener) * level, 0.0f), -limit, limit);
    const float listenerSpeed = std::clamp(Finite(Vector3::Dot(listenerVelocity, toListener) * level, 0.0f), -limit, limit);
    // A source closing at 34.3 m/s on a still listener gives 343 / 308.7, about 1.11.
    const float pitch = (SPEED_OF_SOUND - listenerSpeed) / (SPEED_OF_SOUND - sourceSpeed);
    return std::clamp(pitch, 0.5f, 2.0f);
}

}  // namespace engine
