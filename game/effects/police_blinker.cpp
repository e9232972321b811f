/*
 * Drives a police car's flares, lamps and siren from two flags. IsActive and SoundActive are only
 * requests: Update compares them with blinkersActive and with the source's own playing state, and
 * acts on the difference. Awake has to run first, since it makes the siren source and darkens the
 * groups that Update later steps through their stages.
 */
#include "game/effects/police_blinker.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/audio/global_audio_system.h"
#include "game/audio/global_audio_system_config.h"

namespace {
constexpr const char* LOG = "effects";

void SetLit(const std::vector<engine::Ref<engine::LensFlare>>& flares, bool lit) {
    for (const auto& flare : flares)
        if (flare) flare->gameObject().SetActive(lit);
}

void SetIntensity(const std::vector<engine::Ref<engine::Light>>& lights, float intensity) {
    for (const auto& light : lights)
        if (light) light->intensity = intensity;
}

}  // namespace

void BlinkerFlare::ShowStage() {
    SetLit(blue, stage == BLUE);
    SetLit(red, stage == RED);
    SetIntensity(blueLights, stage == BLUE ? lightIntensity : 0.0f);
    SetIntensity(redLights, stage == RED ? lightIntensity : 0.0f);
}

void BlinkerFlare::Darken() {
    SetLit(blue, false);
    SetLit(red, false);
    SetIntensity(blueLights, 0.0f);
    SetIntensity(redLights, 0.0f);
}

// Leaves out source and blinkersActive. A shared source would let two cars start and stop one
// siren, and a false blinkersActive makes a copy with IsActive set go through the normal
// switch-on.
PoliceBlinker::PoliceBlinker(const PoliceBlinker& other)
    : engine::Component(other),
      IsActive(other.IsActive),
      SoundActive(other.SoundActive),
      volume(other.volume),
      clip(other.clip),
      maxDistance(other.maxDistance),
      blinkers(other.blinkers) {}

PoliceBlinker::~PoliceBlinker() = default;

void PoliceBlinker::Awake() {
    engine::AudioSource* made =
        GlobalAudioSystem::InstantiateSource(transform().position(), &transform(), GlobalAudioSystemConfig::FX_GROUP());
    if (made) {
        // Update alone decides when the siren starts, so it can't sound before SoundActive is set.
        made->playOnAwake = false;
        made->clip = clip;
        made->volume = volume;
        made->maxDistance = maxDistance;
        source = engine::Ref<engine::AudioSource>(made);
    } else {
        engine::Log::WarningFormat(LOG, "PoliceBlinker on {0} has no siren source; the siren stays silent",
                                   name());
    }
    for (BlinkerFlare& group : blinkers) group.Darken();
}

void PoliceBlinker::Update() {
    // The sound follows SoundActive; a clip that ended while SoundActive holds starts again here,
    // one frame later. Without a clip there is nothing to play.
    if (source && SoundActive != source->isPlaying()) {
        if (!SoundActive) source->Stop();
        else if (source->clip) source->Play();
    }

    // IsActive and blinkersActive together give the case: both set runs the timers, only
    // blinkersActive set is the single switch-off frame, and only IsActive set falls through to
    // the last line.
    if (IsActive && blinkersActive) {
        const float dt = engine::Time::DeltaTime();
        for (BlinkerFlare& group : blinkers) {
            group.timer += dt;
            // With period 2 and frames of 0.5 s, the fourth frame reaches 2.0 and changes the
            // stage. The timer restarts from 0, so a long frame still gives one change per group.
            if (group.timer >= group.period) {
                group.stage = group.stage == BlinkerFlare::BLUE ? BlinkerFlare::RED : BlinkerFlare::BLUE;
                group.timer = 0.0f;
                group.ShowStage();
            }
        }
    } else if (!IsActive && blinkersActive) {
        for (BlinkerFlare& group : blinkers) {
            group.timer = 0.0f;
            group.stage = BlinkerFlare::BLUE;
            group.Darken();
        }
    }
    // Has to come last, as the tests above need the value from the frame before.
    blinkersActive = IsActive;
}

ENGINE_COMPONENT(PoliceBlinker);
