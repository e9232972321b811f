#include "packages/vehicle/car_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/collision.h"
#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "packages/vehicle/car_controller.h"

namespace vehicle {
namespace {

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

ENGINE_COMPONENT(vehicle::CarAudio);

CarAudio::~CarAudio() = default;

void CarAudio::Start() {
    car_ = GetComponent<CarController>();
    if (car_) {
        if (engine::AudioSource* engine = car_->engineSound.Get()) {
            engineFullVolume_ = engine->volume;
            engineLevel_ = EngineLevel(0.0f);
            engine->volume = engineFullVolume_ * engineLevel_;
        }
    }
    if (engine::AudioSource* skid = skidSound.Get()) {
        skidFullVolume_ = skid->volume;
        skid->loop = true;
        skid->playOnAwake = false;
        if (skid->isPlaying()) skid->Stop();
    }
}

float CarAudio::EngineLevel(float throttle) const {
    const float idle = std::clamp(Finite(idleEngineVolume, 0.0f), 0.0f, 1.0f);
    return idle + (1.0f - idle) * std::clamp(Finite(throttle, 0.0f), 0.0f, 1.0f);
}

float CarAudio::SkidLevel(float slip, bool sounding) const {
    slip = std::clamp(Finite(slip, 0.0f), 0.0f, 1.0f);
    const float start = std::clamp(Finite(skidStartSlip, 1.0f), 0.0f, 1.0f);
    const float stop = std::min(start, std::clamp(Finite(skidStopSlip, start), 0.0f, 1.0f));
    if (slip < (sounding ? stop : start) || slip <= 0.0f) return 0.0f;
    // From a quiet squeal just above the stop level to full volume at full slide.
    const float span = 1.0f - stop;
    const float t = span > 0 ? (slip - stop) / span : 1.0f;
    return std::clamp(0.25f + 0.75f * t, 0.0f, 1.0f);
}

float CarAudio::ImpactVolume(float speed) const {
    speed = std::fabs(Finite(speed, 0.0f));
    const float least = std::max(0.0f, Finite(minImpactSpeed, 0.0f));
    if (speed < least || speed <= 0.0f) return 0.0f;
    const float full = Finite(fullImpactSpeed, least);
    if (full <= least) return 1.0f;
    return std::clamp(0.15f + 0.85f * (speed - least) / (full - least), 0.0f, 1.0f);
}

float CarAudio::CurrentSlip() const {
    if (!car_) return 0.0f;
    float slip = 0.0f;
    for (const auto* wheel : {&car_->frontRightWheel, &car_->frontLeftWheel, &car_->rearRightWheel, &car_->rearLeftWheel}) {
        const WheelCollider* w = wheel->Get();
        if (w && w->isGrounded) slip = std::max(slip, Finite(w->skid, 0.0f));
    }
    return slip;
}

void CarAudio::Update() {
    const float dt = engine::Time::DeltaTime();
    if (car_) {
        if (engine::AudioSource* engine = car_->engineSound.Get(); engine && engineFullVolume_ >= 0) {
            // The pedal the engine works against: throttle, or the brake while backing up;
            // none while the car may not be driven (held at the start, rolling out after the finish).
            float throttle = 0.0f;
            if (car_->canControl && car_->engineRunning())
                throttle = std::max(car_->input.throttle, car_->reversing ? car_->input.brake : 0.0f);
            const float target = car_->engineRunning() ? EngineLevel(throttle) : 0.0f;
            const float step = std::clamp(Finite(engineVolumeRate, 0.0f) * dt, 0.0f, 1.0f);
            engineLevel_ += (target - engineLevel_) * step;
            engine->volume = engineFullVolume_ * engineLevel_;
        }
    }

    engine::AudioSource* skid = skidSound.Get();
    if (!skid) return;
    if (skidFullVolume_ < 0) skidFullVolume_ = skid->volume;  // a source given after Start
    // The slip heard rises at once and dies away over a moment: tyres that catch for a frame
    // between two slides do not cut the squeal into clicks.
    slip_ = std::max(CurrentSlip(), slip_ - std::max(0.0f, Finite(skidRelease, 0.0f)) * dt);
    const bool moving = car_ && car_->speed >= minSkidSpeed;
    const float level = moving ? SkidLevel(slip_, skidding_) : 0.0f;
    if (level <= 0.0f) {
        StopSkid();
        return;
    }
    skid->volume = skidFullVolume_ * level;
    if (!skidding_ || !skid->isPlaying()) {
        skidding_ = true;
        if (skid->clip && skid->isActiveAndEnabled()) skid->Play();
    }
}

void CarAudio::StopSkid() {
    slip_ = 0.0f;
    if (!skidding_) return;
    skidding_ = false;
    if (engine::AudioSource* skid = skidSound.Get(); skid && skid->Alive()) skid->Stop();
}

void CarAudio::OnDisable() { StopSkid(); }
void CarAudio::OnDestroy() { StopSkid(); }

void CarAudio::OnCollisionEnter(const engine::Collision& collision) {
    engine::AudioSource* impact = impactSound.Get();
    if (!impact || !impact->clip || !impact->isActiveAndEnabled()) return;
    // A hit is the speed into the surface; sliding along it is a scrape, not a thump.
    float speed = collision.relativeVelocity.Magnitude();
    if (!collision.contacts.empty())
        speed = std::fabs(engine::Vector3::Dot(collision.relativeVelocity, collision.contacts.front().normal));
    const float volume = ImpactVolume(speed);
    if (volume <= 0.0f) return;
    const double now = engine::Time::GameTime();
    if (now - lastImpact_ < std::max(0.0f, Finite(impactCooldown, 0.0f))) return;
    lastImpact_ = now;
    impact->PlayOneShot(impact->clip, volume);
}

}  // namespace vehicle
