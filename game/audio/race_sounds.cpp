/*
 * Turns race events into one-shot sounds. MomentOfPass and FinishMoment reduce race numbers to a
 * Moment, ClipFor maps that to a clip of the configuration, and Play sounds it on the source that
 * Source finds or builds. No pointer is kept between calls: the announcer object is looked up by
 * name below the audio system each time. EnsureRaceMusic stands apart from this path.
 */
#include "game/audio/race_sounds.h"

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/audio/global_audio_system.h"
#include "game/audio/global_audio_system_config.h"
#include "game/audio/music_playlist.h"

namespace RaceSounds {
namespace {

constexpr const char* SOURCE_OBJECT = "RaceAnnouncer";
// The places the results screen gives a trophy for.
constexpr int TROPHY_PLACES = 3;

}  // namespace

engine::AudioClipPtr ClipFor(const GlobalAudioSystemConfig& config, Moment moment) {
    switch (moment) {
        case Moment::None: return nullptr;
        case Moment::Countdown: return config.countdownClip;
        case Moment::Start: return config.raceStartClip;
        case Moment::Checkpoint: return config.checkpointPassedClip;
        case Moment::Lap: return config.lapPassedClip;
        case Moment::Won: return config.missionCompleteClip;
        case Moment::Lost: return config.missionFailClip;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new Moment is left out.
    return nullptr;
}

Moment MomentOfPass(int cpNum, bool accepted, int lapBefore, int lapAfter, int maxLaps) {
    if (cpNum > 0) return accepted ? Moment::Checkpoint : Moment::None;
    // Zero is the line. With maxLaps 3, a count going from 2 to 3 is a Lap, while 3 to 4 is None
    // because the finish has its own sound.
    if (cpNum < 0 || lapAfter <= lapBefore) return Moment::None;
    return lapAfter > maxLaps ? Moment::None : Moment::Lap;
}

Moment FinishMoment(int rank) { return rank <= TROPHY_PLACES ? Moment::Won : Moment::Lost; }

engine::AudioSource* Source() {
    GlobalAudioSystem* system = GlobalAudioSystem::Instance();
    if (!system) return nullptr;
    engine::Transform* child = system->transform().Find(SOURCE_OBJECT);
    engine::SceneObject* object = child ? &child->gameObject() : nullptr;
    if (!object) {
        object = engine::Runtime::Current()->CreateObject(SOURCE_OBJECT, &system->gameObject());
        engine::AudioSource* source = GlobalAudioSystem::CreateAudioSource(*object, GlobalAudioSystemConfig::FX_GROUP());
        // The source has no clip of its own to start with; it sounds through PlayOneShot.
        source->playOnAwake = false;
        source->spatialBlend = 0.0f;  // announcements sound the same wherever the camera is
        return source;
    }
    // Can be null when an object of this name exists without an audio source, so Play tests the
    // result.
    return object->GetComponent<engine::AudioSource>();
}

void Play(Moment moment) {
    if (moment == Moment::None) return;
    auto config = GlobalAudioSystemConfig::Instance();
    if (!config) return;
    engine::AudioClipPtr clip = ClipFor(*config, moment);
    if (!clip) return;
    if (engine::AudioSource* source = Source()) source->PlayOneShot(clip, 1.0f);
}

void EnsureRaceMusic() {
    engine::Runtime* runtime = engine::Runtime::Current();
    // A playlist already in the scene ends the call here, so calling again adds no second one.
    if (!runtime || runtime->FindObjectOfType<MusicPlaylist>(true)) return;
    runtime->CreateObject("RaceMusic")->AddComponent<MusicPlaylist>();
}

}  // namespace RaceSounds
