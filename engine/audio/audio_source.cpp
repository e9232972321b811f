/*
 * Turns a source's settings into backend voices and keeps those voices current. Play and
 * PlayOneShot go through Start, which computes a mix, asks the backend for a voice and puts the
 * source on the shared list of sounding sources. SyncAll then visits that list, and Sync drops
 * finished voices, estimates velocity and pushes a fresh mix to each remaining voice. A source
 * leaves the list when its last voice is gone, so the listed flag must always match the list.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_spatial.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {
constexpr const char* LOG = "audio";

// Sources that have at least one voice; only these are visited each frame.
std::vector<AudioSource*>& Sounding() {
    static std::vector<AudioSource*> list;
    return list;
}

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

ENGINE_COMPONENT(AudioSource);
// Authored events and UI controls can start and stop a source's clip.
ENGINE_BIND_METHOD(AudioSource, Play);
ENGINE_BIND_METHOD(AudioSource, Stop);
ENGINE_BIND_METHOD(AudioSource, Pause);
ENGINE_BIND_METHOD(AudioSource, UnPause);

AudioSource::~AudioSource() { StopVoices(); }

void AudioSource::OnEnable() {
    if (playOnAwake && !playback_.playedOnAwake) {
        // Set even when there is no clip, so a clip assigned later does not start by itself on a
        // re-enable.
        playback_.playedOnAwake = true;
        if (clip) Play();
    }
}

void AudioSource::OnDisable() { Stop(); }

AudioSource::Mix AudioSource::CurrentMix(float volumeScale) const {
    Mix mix;
    const auto listener = Audio::Listener();
    const Vector3 position = transform().position();
    const SpatialMix spatial = ComputeSpatialMix({spatialBlend, minDistance, maxDistance}, position, listener);

    // The volume is capped at 1 but the scale has only a lower bound here: volume 0.5 with scale 2
    // gives 1 before the distance gain. A non-finite scale gives silence.
    float gain = Clamp01(volume) * (std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f) * spatial.gain;
    if (outputAudioMixerGroup) gain *= outputAudioMixerGroup->EffectiveVolume();
    if (!ignoreListenerVolume) gain *= Clamp01(AudioListener::volume);
    if (mute || Audio::Muted()) gain = 0.0f;
    mix.gain = AudioBackend::SanitizeGain(gain);
    mix.pan = spatial.pan;

    mix.pitch = AudioBackend::SanitizePitch(pitch);
    const float blend = Clamp01(spatialBlend);
    // Motion shifts pitch only as far as the sound is placed in the world: a doppler level of 1 at
    // blend 0.5 acts as 0.5. A flat source, or one with no listener, keeps its own pitch.
    if (listener && blend > 0 && dopplerLevel > 0) {
        mix.pitch = AudioBackend::SanitizePitch(mix.pitch * DopplerPitch(dopplerLevel * blend, position, playback_.velocity,
                                                                         listener->position, listener->velocity));
    }
    // Any one reason holds the voice. They are combined afresh each time, so lifting the global
    // pause does not release a source that was paused by its own Pause.
    mix.paused = playback_.paused || (AudioListener::pause && !ignoreListenerPause) ||
                 (outputAudioMixerGroup && outputAudioMixerGroup->HeldByStoppedTime());
    return mix;
}

VoiceId AudioSource::Start(const AudioClipPtr& what, bool looping, float volumeScale, float startSeconds) {
    // A silent source is not synced, so its last position may be long out of date. Measuring from
    // it would give a false speed and a jump in pitch.
    if (!playback_.listed) {
        // The first voice: no motion known yet.
        playback_.hasLastPosition = false;
        playback_.velocity = Vector3{};
    }
    const Mix mix = CurrentMix(volumeScale);
    VoiceSettings settings;
    settings.gain = mix.gain;
    settings.pitch = mix.pitch;
    settings.pan = mix.pan;
    settings.loop = looping;
    settings.paused = mix.paused;
    settings.startSeconds = startSeconds;
    const VoiceId voice = Audio::Backend().StartVoice(what, settings);
    // Listed only once a voice exists; if the backend gives none, the source stays off the list
    // and nothing needs undoing.
    if (voice != NO_VOICE && !playback_.listed) {
        playback_.listed = true;
        Sounding().push_back(this);
    }
    return voice;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::WarningFormat(LOG, "Cannot play a disabled audio source on {0}", name());
        return;
    }
    auto& backend = Audio::Backend();
    if (playback_.voice != NO_VOICE) backend.StopVoice(playback_.voice);
    playback_.voice = NO_VOICE;
    // Play also lifts an earlier Pause, so one-shots held by it go on at the next sync.
    playback_.paused = false;
    if (!clip) {
        Log::WarningFormat(LOG, "Audio source on {0} has no clip to play", name());
        return;
    }
    const float start = std::min(playback_.startTime, clip->Length());
    // The start time is used up by one Play; the next one begins at 0 unless SetTime is called
    // again.
    playback_.startTime = 0.0f;
    playback_.voice = Start(clip, loop, 1.0f, start);
    playback_.voiceLoop = loop;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::WarningFormat(LOG, "PlayOneShot on {0} was called without a clip", name());
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::WarningFormat(LOG, "Cannot play a disabled audio source on {0}", name());
        return;
    }
    const VoiceId voice = Start(oneShot, false, volumeScale, 0.0f);
    if (voice != NO_VOICE) playback_.oneShots.push_back({voice, volumeScale});
}

void AudioSource::StopVoices() {
    // An unlisted source holds no voices, so the destructor can call this at any time and return
    // without touching the backend, even after ForgetAllVoices.
    if (!playback_.listed) return;
    auto& backend = Audio::Backend();
    if (playback_.voice != NO_VOICE) backend.StopVoice(playback_.voice);
    for (const auto& shot : playback_.oneShots) backend.StopVoice(shot.voice);
    playback_.voice = NO_VOICE;
    playback_.oneShots.clear();
    Unlist();
}

void AudioSource::Unlist() {
    if (!playback_.listed) return;
    auto& list = Sounding();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    playback_.listed = false;
}

void AudioSource::Stop() {
    // StopVoices may return early, but the pause and start time are still reset, so a time set
    // while silent is also lost when the source is disabled.
    StopVoices();
    playback_.paused = false;
    playback_.startTime = 0.0f;
}

void AudioSource::Pause() {
    playback_.paused = true;
    // Applies the pause at once, not at the next frame. The zero dt skips the velocity estimate,
    // which would otherwise divide by it.
    Sync(0.0f);
}

void AudioSource::UnPause() {
    playback_.paused = false;
    Sync(0.0f);
}

bool AudioSource::isPlaying() const {
    // Only this source's own pause counts; a source held by the global pause or by stopped game
    // time still reports true. Asking the backend below gives the right answer even before Sync
    // has dropped a finished voice.
    if (playback_.paused || !playback_.listed) return false;
    const auto& backend = Audio::Backend();
    if (playback_.voice != NO_VOICE && backend.IsVoiceActive(playback_.voice)) return true;
    return std::any_of(playback_.oneShots.begin(), playback_.oneShots.end(),
                       [&](const OneShot& shot) { return backend.IsVoiceActive(shot.voice); });
}

float AudioSource::time() const {
    const auto& backend = Audio::Backend();
    if (playback_.voice != NO_VOICE && backend.IsVoiceActive(playback_.voice)) return backend.VoicePosition(playback_.voice);
    return playback_.startTime;
}

void AudioSource::SetTime(float seconds) {
    seconds = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    auto& backend = Audio::Backend();
    if (playback_.voice != NO_VOICE && backend.IsVoiceActive(playback_.voice) && clip) {
        // Jump by restarting the main voice at the new place, as it was (paused or not).
        backend.StopVoice(playback_.voice);
        // Uses the loop setting the backend last had; a changed loop field is passed on by the
        // next Sync. One-shots are left alone.
        playback_.voice = Start(clip, playback_.voiceLoop, 1.0f, std::min(seconds, clip->Length()));
        return;
    }
    playback_.startTime = clip ? std::min(seconds, clip->Length()) : seconds;
}

void AudioSource::Sync(float dt) {
    if (!playback_.listed) return;
    auto& backend = Audio::Backend();
    // Forget what has finished.
    if (playback_.voice != NO_VOICE && !backend.IsVoiceActive(playback_.voice)) playback_.voice = NO_VOICE;
    // Finished voices go before any setter runs, so the calls below are made only for voices that
    // were still active.
    std::erase_if(playback_.oneShots, [&](const OneShot& shot) { return !backend.IsVoiceActive(shot.voice); });
    if (playback_.voice == NO_VOICE && playback_.oneShots.empty()) {
        Unlist();
        return;
    }

    if (dt > 0) {
        const Vector3 position = transform().position();
        // The first sync has no earlier position and reports no motion. After that, moving 0.5 m
        // in a 0.02 s frame gives 25 m/s.
        playback_.velocity = playback_.hasLastPosition ? (position - playback_.lastPosition) / dt : Vector3{};
        playback_.lastPosition = position;
        playback_.hasLastPosition = true;
    }

    if (playback_.voice != NO_VOICE) {
        if (loop != playback_.voiceLoop) {
            backend.SetLoop(playback_.voice, loop);
            playback_.voiceLoop = loop;
        }
        const Mix mix = CurrentMix(1.0f);
        backend.SetGain(playback_.voice, mix.gain);
        backend.SetPan(playback_.voice, mix.pan);
        backend.SetPitch(playback_.voice, mix.pitch);
        backend.SetPaused(playback_.voice, mix.paused);
    }
    for (const auto& shot : playback_.oneShots) {
        // Each one-shot needs its own mix because its scale differs, though pan, pitch and pause
        // come out the same.
        const Mix mix = CurrentMix(shot.volumeScale);
        backend.SetGain(shot.voice, mix.gain);
        backend.SetPan(shot.voice, mix.pan);
        backend.SetPitch(shot.voice, mix.pitch);
        backend.SetPaused(shot.voice, mix.paused);
    }
}

void AudioSource::SyncAll(float unscaledDeltaSeconds) {
    // A snapshot: a source that falls silent leaves the list during the pass.
    const std::vector<AudioSource*> sources = Sounding();
    for (AudioSource* source : sources) source->Sync(unscaledDeltaSeconds);
}

void AudioSource::ForgetAllVoices() {
    // Clears the flags directly: calling Unlist here would erase from the list while it is being
    // walked. Pause state and start time survive, and a later Play starts a new voice.
    for (AudioSource* source : Sounding()) {
        source->playback_.voice = NO_VOICE;
        source->playback_.oneShots.clear();
        source->playback_.listed = false;
    }
    Sounding().clear();
}

}  // namespace engine
