/*
 * Subtracts one performance tier from another, amount by amount. Results are signed: torque 300
 * against 350 gives -50.
 */
#include "game/tuning/base_config.h"

PerformanceConfig PerformanceConfig::Diff(const PerformanceConfig& other) const {
    // Starts from defaults, so the result's price is 1000 and not a price difference.
    PerformanceConfig diff;
    diff.engineTorque = engineTorque - other.engineTorque;
    diff.maxSpeed = maxSpeed - other.maxSpeed;
    diff.engineInertia = engineInertia - other.engineInertia;
    diff.maxSoundPitch = maxSoundPitch - other.maxSoundPitch;
    diff.brakeTorque = brakeTorque - other.brakeTorque;
    return diff;
}
