#pragma once
// Sound through the machine's audio device (SDL2_mixer). Each clip is converted to the
// device's format once and kept while the clip lives; each voice plays on its own mixer
// channel, rendered from the clip so that pitch, pan and gain can change while it sounds
// (an engine note follows the revs).

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

class SdlMixerBackend final : public AudioBackend {
public:
    // Opens the default audio device, or returns null and says why in whyNot (no device, no
    // driver, an unusable format).
    static std::unique_ptr<SdlMixerBackend> TryOpen(std::string& whyNot);
    ~SdlMixerBackend() override;

    std::string_view Name() const override { return "sdl_mixer"; }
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

    struct Impl;

private:
    explicit SdlMixerBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
