#pragma once
// AudioSource: plays clips from a scene object.
//
//   auto* siren = car->AddComponent<engine::AudioSource>();
//   siren->clip = sirenClip;
//   siren->loop = true;
//   siren->spatialBlend = 1;      // heard from where the car is
//   siren->Play();
//   gui->PlayOneShot(clickClip, 0.8f);   // one-shots overlap each other and the main clip
//
// The source has one main clip (Play/Stop/Pause) and any number of one-shots on top. Its level
// is volume x the one-shot's scale x its mixer group chain x the listener's master volume x the
// distance rolloff; changes to the fields take effect at the next Audio::Update. A source that
// is disabled, deactivated or destroyed falls silent.

#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    AudioMixerGroupPtr outputAudioMixerGroup;  // null plays straight to the listener
    float volume = 1.0f;                       // 0..1
    float pitch = 1.0f;                        // playback rate, 0..3
    bool loop = false;
    // Plays the clip when the source is enabled for the first time (not on every re-enable:
    // a pooled sound object reused later must not replay its last clip).
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f;  // 0 flat .. 1 placed in the world
    float dopplerLevel = 1.0f;  // 0 no pitch shift from motion .. 1 natural
    float minDistance = 1.0f;   // metres of full level
    float maxDistance = 500.0f; // metres at which it falls silent
    bool ignoreListenerVolume = false;
    bool ignoreListenerPause = false;
    // The mixer has no effect chains, reverb zones or listener effects yet; these are kept for
    // content so that sounds authored with them need no change when effects arrive.
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;

    template <class F> void Fields(F&& f) {
        f("clip", clip);
        f("outputAudioMixerGroup", outputAudioMixerGroup);
        f("volume", volume);
        f("pitch", pitch);
        f("loop", loop);
        f("playOnAwake", playOnAwake);
        f("mute", mute);
        f("spatialBlend", spatialBlend);
        f("dopplerLevel", dopplerLevel);
        f("minDistance", minDistance);
        f("maxDistance", maxDistance);
        f("ignoreListenerVolume", ignoreListenerVolume);
        f("ignoreListenerPause", ignoreListenerPause);
        f("bypassEffects", bypassEffects);
        f("bypassListenerEffects", bypassListenerEffects);
        f("bypassReverbZones", bypassReverbZones);
    }

    AudioSource() = default;
    // A copy keeps the settings and plays nothing.
    AudioSource(const AudioSource&) = default;
    ~AudioSource() override;

    // Starts the main clip from the beginning (or from the time set while stopped), cutting off
    // the main clip if it was playing; one-shots go on. Needs an enabled source on an active
    // object and a clip (otherwise logged, nothing plays).
    void Play();
    // Plays clip once on top of whatever sounds, at volume x volumeScale.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    // Silences the main clip and every one-shot.
    void Stop();
    // Holds everything this source plays where it is; UnPause goes on from there.
    void Pause();
    void UnPause();

    // True while the main clip or any one-shot still sounds (false while paused).
    bool isPlaying() const;
    // Seconds into the main clip; while stopped, where the next Play starts.
    float time() const;
    // Moves the main clip to seconds (clamped to the clip); while stopped, sets where the next
    // Play starts.
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

    // ---- for Audio ----------------------------------------------------------------------------
    // Brings every sounding source's voices up to date: level, pan, pitch, pause; forgets voices
    // that have finished. dt is the frame's real seconds (for the Doppler speed estimate).
    static void SyncAll(float unscaledDeltaSeconds);
    // The backend is going away: every source forgets its voices without stopping them.
    static void ForgetAllVoices();

private:
    struct OneShot {
        VoiceId voice = NO_VOICE;
        float volumeScale = 1.0f;
    };
    struct Mix {
        float gain = 1.0f;
        float pan = 0.0f;
        float pitch = 1.0f;
        bool paused = false;
    };

    Mix CurrentMix(float volumeScale) const;
    VoiceId Start(const AudioClipPtr& clip, bool loop, float volumeScale, float startSeconds);
    void Sync(float unscaledDeltaSeconds);
    void StopVoices();
    void Unlist();

    // What is sounding now. A copied source starts silent, so copying this resets it.
    struct Playback {
        VoiceId voice = NO_VOICE;  // the main clip's voice
        bool voiceLoop = false;    // loop as last told to the backend
        std::vector<OneShot> oneShots;
        float startTime = 0.0f;    // seconds; where the next Play starts
        bool paused = false;       // by Pause()
        bool listed = false;       // on the list of sounding sources
        bool playedOnAwake = false;
        // Doppler: where the object was at the last sync, and its speed since then.
        bool hasLastPosition = false;
        Vector3 lastPosition;
        Vector3 velocity;

        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
    };
    Playback playback_;
};

}  // namespace engine
