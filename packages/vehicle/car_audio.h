#pragma once
// CarAudio: the sounds of one car beside its engine note (whose pitch the CarController sets
// from the revs): the engine's loudness by throttle, tyre squeal while the wheels slip, and a
// thump when the car hits something. Every source is authored on the car (usually child objects
// routed to the car-sound group, placed in the world so they fade with distance from the
// listener); a car without a source simply lacks that sound.
//
// - Engine: the engine source's authored volume is its level at full throttle; with no throttle
//   it sounds at idleEngineVolume of that, and it follows the throttle over about
//   1 / engineVolumeRate seconds so a tap on the pedal does not click. Silent while the engine
//   is off.
// - Skid: the largest slip of the grounded wheels (WheelCollider::skid) above skidStartSlip,
//   while the car moves faster than minSkidSpeed, starts the looping skid source; its volume
//   rises with the slip up to the source's authored volume at full slide. The loop stops once
//   the slip falls below skidStopSlip (a little lower, so a slip hovering at the edge does not
//   stutter), the car slows down, or the car is disabled or destroyed. The slip heard follows a
//   rise at once but falls by at most skidRelease per second, so a squeal dies away rather than
//   clicking off when the tyres catch for a moment.
// - Impact: a collision whose speed along the contact normal is at least minImpactSpeed (m/s)
//   plays the impact clip once, louder with the speed up to full at fullImpactSpeed. Impacts
//   closer together than impactCooldown seconds of game time sound once, so scraping along a
//   wall does not rattle.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vehicle {

class CarController;

class CarAudio : public engine::Component {
public:
    engine::Ref<engine::AudioSource> skidSound;    // loops the skid clip
    engine::Ref<engine::AudioSource> impactSound;  // its clip is played once per impact
    float idleEngineVolume = 0.45f;  // of the engine source's authored volume, with no throttle
    float engineVolumeRate = 5.0f;   // per second
    float skidStartSlip = 0.4f;      // 0 rolling .. 1 sliding
    float skidStopSlip = 0.2f;
    float skidRelease = 2.5f;        // slip per second the squeal dies away by once the tyres grip
    float minSkidSpeed = 8.0f;       // km/h
    float minImpactSpeed = 2.0f;     // m/s along the contact normal
    float fullImpactSpeed = 14.0f;   // m/s
    float impactCooldown = 0.3f;     // seconds

    template <class F> void Fields(F&& f) {
        f("skidSound", skidSound);
        f("impactSound", impactSound);
        f("idleEngineVolume", idleEngineVolume);
        f("engineVolumeRate", engineVolumeRate);
        f("skidStartSlip", skidStartSlip);
        f("skidStopSlip", skidStopSlip);
        f("skidRelease", skidRelease);
        f("minSkidSpeed", minSkidSpeed);
        f("minImpactSpeed", minImpactSpeed);
        f("fullImpactSpeed", fullImpactSpeed);
        f("impactCooldown", impactCooldown);
    }

    CarAudio() = default;
    CarAudio(const CarAudio&) = default;
    ~CarAudio() override;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The level of an impact at speed (m/s along the normal): 0 below minImpactSpeed, then
    // rising linearly to 1 at fullImpactSpeed.
    float ImpactVolume(float speed) const;
    // The skid level for a slip (0..1) with the loop already sounding or not: 0 when it should
    // be silent (below the start, or below the stop once sounding), else up to 1 at full slide.
    float SkidLevel(float slip, bool sounding) const;
    // The engine's level (fraction of its authored volume) the throttle asks for.
    float EngineLevel(float throttle) const;

    // The largest slip of the car's grounded wheels now (0 with no wheels).
    float CurrentSlip() const;
    bool Skidding() const { return skidding_; }

private:
    void StopSkid();

    CarController* car_ = nullptr;
    float engineFullVolume_ = -1.0f;  // the engine source's authored volume, read at Start
    float engineLevel_ = 0.0f;
    float skidFullVolume_ = -1.0f;
    float slip_ = 0.0f;  // the slip heard
    bool skidding_ = false;
    double lastImpact_ = -1e9;  // game time of the last impact sound
};

}  // namespace vehicle
