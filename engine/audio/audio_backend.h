#pragma once
// What plays sound: voices, each one clip sounding with its own gain, pitch and pan. Audio
// sources ask the backend for voices; Audio (audio.h) picks the backend at start-up.
//
// Every call is made on the main thread. A voice id stays valid until the voice is stopped or
// its clip has finished; after that every call with it does nothing and IsVoiceActive is false.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;
inline constexpr VoiceId NO_VOICE = 0;

struct VoiceSettings {
    float gain = 1.0f;          // linear, 0..1
    float pitch = 1.0f;         // playback rate: 2 plays twice as fast and an octave up; 0..3
    float pan = 0.0f;           // -1 left .. 0 centre .. 1 right
    bool loop = false;          // a looping voice never ends on its own
    bool paused = false;        // start held at startSeconds
    float startSeconds = 0.0f;  // position in the clip to start from
};

class AudioBackend {
public:
    static constexpr float MAX_PITCH = 3.0f;

    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;

    // Starts a voice, or returns NO_VOICE when the clip is null or no voice is free (logged).
    virtual VoiceId StartVoice(const AudioClipPtr& clip, const VoiceSettings& settings) = 0;
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetPan(VoiceId voice, float pan) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // True from StartVoice until the voice is stopped or its clip has played out; a paused
    // voice is still active.
    virtual bool IsVoiceActive(VoiceId voice) const = 0;
    // Seconds into the clip (0 for an unknown voice).
    virtual float VoicePosition(VoiceId voice) const = 0;
    virtual std::size_t ActiveVoiceCount() const = 0;

    // Once per frame, after the frame's updates, with the frame's real (unscaled) seconds:
    // ends voices whose clip has played out.
    virtual void Update(float unscaledDeltaSeconds) = 0;

    // Values as the backends store them: finite, pitch in 0..MAX_PITCH, gain 0..1, pan -1..1.
    static float SanitizeGain(float gain);
    static float SanitizePitch(float pitch);
    static float SanitizePan(float pan);
};

// Plays in time without a sound device: a voice lasts its clip's length divided by its pitch of
// the seconds handed to Update, so headless runs on the simulated clock see sounds begin and
// end exactly as they would with speakers. Looping voices never end; paused voices hold still;
// a voice at pitch 0 holds still too.
class NullAudioBackend final : public AudioBackend {
public:
    NullAudioBackend();
    ~NullAudioBackend() override;
    std::string_view Name() const override { return "null"; }

    VoiceId StartVoice(const AudioClipPtr& clip, const VoiceSettings& settings) override;
    void StopVoice(VoiceId voice) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetPan(VoiceId voice, float pan) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsVoiceActive(VoiceId voice) const override;
    float VoicePosition(VoiceId voice) const override;
    std::size_t ActiveVoiceCount() const override;
    void Update(float unscaledDeltaSeconds) override;

    // What a voice was last told, for tests that check mixing and panning; null when the
    // voice is not active. Good until a voice starts or stops.
    const VoiceSettings* Settings(VoiceId voice) const;
    // The active voices, oldest first.
    std::vector<VoiceId> ActiveVoices() const;
    // The clip of an active voice; null when the voice is not active.
    AudioClipPtr Clip(VoiceId voice) const;

    // Every voice started, oldest first, with the settings it started with: what a test reads to
    // know which sound was played and how loud. Only the latest START_LOG_LIMIT are kept, so a
    // long silent run does not grow without end.
    struct Started {
        VoiceId voice = NO_VOICE;
        std::string clip;  // the clip's name
        VoiceSettings settings;
    };
    static constexpr std::size_t START_LOG_LIMIT = 512;
    const std::vector<Started>& StartLog() const;
    void ClearStartLog();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
