#include "engine/platform/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace engine {
namespace {
constexpr const char* LOG = "audio";

constexpr int CHANNEL_COUNT = 64;        // voices that can sound at once
constexpr int CHUNK_FRAMES = 1024;       // device buffer, about 23 ms at 44100 Hz
constexpr Uint16 DEVICE_FORMAT = AUDIO_S16SYS;

// What the audio thread reads to render one channel. The clip fields are written only while
// the channel is silent (before Mix_PlayChannel, after Mix_HaltChannel); the live controls are
// atomics the main thread changes while it sounds.
struct ChannelState {
    const float* samples = nullptr;
    std::size_t sampleCount = 0;
    std::atomic<bool> loop{false};
    double step = 1.0;  // clip samples per device frame at pitch 1
    int deviceChannels = 2;
    std::atomic<float> gain{1.0f};
    std::atomic<float> pitch{1.0f};
    std::atomic<float> pan{0.0f};
    std::atomic<double> position{0.0};  // clip samples
    std::atomic<bool> ended{false};
    std::atomic<bool> held{false};  // paused: renders silence and keeps its place
};

// Renders the channel from its clip into the device buffer, replacing the chunk data the mixer
// passes in. Runs on the audio thread with the mixer lock held: no SDL_mixer calls here.
void SDLCALL RenderChannel(int, void* stream, int len, void* udata) {
    auto& state = *static_cast<ChannelState*>(udata);
    auto* out = static_cast<Sint16*>(stream);
    const int channels = state.deviceChannels;
    const int frames = len / static_cast<int>(sizeof(Sint16) * channels);
    const float gain = state.gain.load(std::memory_order_relaxed);
    const float pan = state.pan.load(std::memory_order_relaxed);
    // Balance: the centre plays both sides at full level; panning turns the far side down.
    const float left = gain * std::min(1.0f, 1.0f - pan);
    const float right = gain * std::min(1.0f, 1.0f + pan);
    const double step = state.step * state.pitch.load(std::memory_order_relaxed);
    const double count = static_cast<double>(state.sampleCount);
    const bool loop = state.loop.load(std::memory_order_relaxed);
    double position = state.position.load(std::memory_order_relaxed);
    bool ended = state.ended.load(std::memory_order_relaxed);

    const bool held = state.held.load(std::memory_order_relaxed);
    for (int f = 0; f < frames; ++f) {
        float sample = 0.0f;
        if (!ended && position >= count) {
            if (!loop) ended = true;
            else if (count > 0) position = std::fmod(position, count);
        }
        if (!ended && !held && count > 0) {
            const auto i = static_cast<std::size_t>(position);
            const double frac = position - static_cast<double>(i);
            const std::size_t next = i + 1;
            float nextSample = 0.0f;
            if (next < state.sampleCount) nextSample = state.samples[next];
            else if (loop) nextSample = state.samples[0];
            sample = static_cast<float>(state.samples[i] + (nextSample - state.samples[i]) * frac);
            position += step;
        }
        Sint16* frame = out + static_cast<std::ptrdiff_t>(f) * channels;
        for (int c = 0; c < channels; ++c) {
            const float level = c == 0 ? left : (c == 1 ? right : gain);
            frame[c] = static_cast<Sint16>(std::lround(std::clamp(sample * level, -1.0f, 1.0f) * 32767.0f));
        }
    }
    state.position.store(position, std::memory_order_relaxed);
    state.ended.store(ended, std::memory_order_release);
}

}  // namespace

struct SdlMixerBackend::Impl {
    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        std::vector<Uint8> data;  // device format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        AudioClipPtr clip;  // keeps the samples alive while the channel reads them
        int channel = -1;
    };

    int deviceRate = 44100;
    int deviceChannels = 2;
    std::unique_ptr<ChannelState[]> channels = std::make_unique<ChannelState[]>(CHANNEL_COUNT);
    std::vector<bool> channelBusy = std::vector<bool>(CHANNEL_COUNT, false);
    std::unordered_map<const AudioClip*, std::unique_ptr<CachedChunk>> chunks;
    std::unordered_map<VoiceId, Voice> voices;
    VoiceId nextId = 1;
    bool reportedFull = false;

    ~Impl() {
        Mix_HaltChannel(-1);
        for (auto& [key, cached] : chunks) Mix_FreeChunk(cached->chunk);
        chunks.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The clip in the device's format, converted on first use and kept while the clip lives.
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
        auto it = chunks.find(clip.get());
        if (it != chunks.end()) {
            if (it->second->clip.lock() == clip) return it->second->chunk;
            Mix_FreeChunk(it->second->chunk);  // an old clip that lived at the same address
            chunks.erase(it);
        }
        auto cached = std::make_unique<CachedChunk>();
        cached->clip = clip;
        const auto& samples = clip->Samples();
        const double ratio = static_cast<double>(AudioClip::SAMPLE_RATE) / deviceRate;
        // At least one frame: a chunk of no data would not play at all.
        const auto frames = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(samples.size() / ratio)));
        cached->data.resize(frames * deviceChannels * sizeof(Sint16));
        auto* out = reinterpret_cast<Sint16*>(cached->data.data());
        for (std::size_t f = 0; f < frames; ++f) {
            const auto i = static_cast<std::size_t>(f * ratio);
            const float s = i < samples.size() ? samples[i] : 0.0f;
            for (int c = 0; c < deviceChannels; ++c) out[f * deviceChannels + c] = static_cast<Sint16>(std::lround(s * 32767.0f));
        }
        cached->chunk = Mix_QuickLoad_RAW(cached->data.data(), static_cast<Uint32>(cached->data.size()));
        if (!cached->chunk) {
            Log::ErrorFormat(LOG, "Cannot prepare clip {0}: {1}", clip->Name(), Mix_GetError());
            return nullptr;
        }
        Mix_Chunk* chunk = cached->chunk;
        chunks.emplace(clip.get(), std::move(cached));
        return chunk;
    }

    Voice* Find(VoiceId id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    void Release(std::unordered_map<VoiceId, Voice>::iterator it) {
        Mix_HaltChannel(it->second.channel);  // also drops the channel's render effect
        channelBusy[it->second.channel] = false;
        voices.erase(it);
    }
};

namespace {

// Holds what the sound drivers print on stderr while a device is looked for. Without a device
// each driver SDL tries reports its own failure, a burst of lines that says no more than the
// one line the caller logs; with a device, whatever they printed is passed on.
class HeldStderr {
public:
    HeldStderr() {
        std::fflush(stderr);
        held_ = std::tmpfile();
        saved_ = dup(STDERR_FILENO);
        if (held_ == nullptr || saved_ < 0 || dup2(fileno(held_), STDERR_FILENO) < 0) Restore();
    }
    ~HeldStderr() { Restore(); }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    // Puts stderr back; `passOn` writes what was held to it.
    void Release(bool passOn) {
        std::string text = Restore();
        if (passOn && !text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
    }

private:
    std::string Restore() {
        std::string text;
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
        if (held_ != nullptr) {
            std::rewind(held_);
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, held_)) > 0;) text.append(buffer, n);
            std::fclose(held_);
            held_ = nullptr;
        }
        return text;
    }

    std::FILE* held_ = nullptr;
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::TryOpen(std::string& whyNot) {
    HeldStderr drivers;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        drivers.Release(false);
        return nullptr;
    }
    if (Mix_OpenAudio(AudioClip::SAMPLE_RATE, DEVICE_FORMAT, 2, CHUNK_FRAMES) != 0) {
        whyNot = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        drivers.Release(false);
        return nullptr;
    }
    drivers.Release(true);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != DEVICE_FORMAT || rate <= 0 || channels <= 0) {
        whyNot = "the device does not take 16-bit samples";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(CHANNEL_COUNT);
    auto impl = std::make_unique<Impl>();
    impl->deviceRate = rate;
    impl->deviceChannels = channels;
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(std::move(impl)));
}

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlMixerBackend::~SdlMixerBackend() = default;

VoiceId SdlMixerBackend::StartVoice(const AudioClipPtr& clip, const VoiceSettings& settings) {
    if (!clip) return NO_VOICE;
    int channel = -1;
    for (int c = 0; c < CHANNEL_COUNT; ++c)
        if (!impl_->channelBusy[c] && !Mix_Playing(c)) {
            channel = c;
            break;
        }
    if (channel < 0) {
        if (!impl_->reportedFull)
            Log::WarningFormat(LOG, "All {0} voices are sounding; clip {1} is not played", CHANNEL_COUNT, clip->Name());
        impl_->reportedFull = true;
        return NO_VOICE;
    }
    Mix_Chunk* chunk = impl_->ChunkFor(clip);
    if (!chunk) return NO_VOICE;

    // The channel is silent, so the audio thread does not read its state now.
    ChannelState& state = impl_->channels[channel];
    state.samples = clip->Samples().data();
    state.sampleCount = clip->SampleCount();
    state.loop.store(settings.loop);
    state.step = static_cast<double>(AudioClip::SAMPLE_RATE) / impl_->deviceRate;
    state.deviceChannels = impl_->deviceChannels;
    state.gain.store(SanitizeGain(settings.gain));
    state.pitch.store(SanitizePitch(settings.pitch));
    state.pan.store(SanitizePan(settings.pan));
    const double start = std::isfinite(settings.startSeconds) ? std::max(0.0f, settings.startSeconds) : 0.0;
    state.position.store(std::min(start * AudioClip::SAMPLE_RATE, static_cast<double>(state.sampleCount)));
    state.ended.store(false);

    // Registered before playing: effects on a channel that is not playing stay through
    // Mix_PlayChannel. The chunk loops for ever; the render decides when the clip has ended.
    if (Mix_RegisterEffect(channel, RenderChannel, nullptr, &state) == 0) {
        Log::ErrorFormat(LOG, "Cannot play clip {0}: {1}", clip->Name(), Mix_GetError());
        return NO_VOICE;
    }
    state.held.store(settings.paused);
    Mix_Volume(channel, MIX_MAX_VOLUME);
    if (Mix_PlayChannel(channel, chunk, -1) < 0) {
        Mix_UnregisterAllEffects(channel);
        Log::ErrorFormat(LOG, "Cannot play clip {0}: {1}", clip->Name(), Mix_GetError());
        return NO_VOICE;
    }

    VoiceId id = impl_->nextId++;
    if (impl_->nextId == NO_VOICE) impl_->nextId = 1;
    impl_->channelBusy[channel] = true;
    impl_->voices.emplace(id, Impl::Voice{clip, channel});
    impl_->reportedFull = false;
    return id;
}

void SdlMixerBackend::StopVoice(VoiceId voice) {
    auto it = impl_->voices.find(voice);
    if (it != impl_->voices.end()) impl_->Release(it);
}

void SdlMixerBackend::SetGain(VoiceId voice, float gain) {
    if (auto* v = impl_->Find(voice)) impl_->channels[v->channel].gain.store(SanitizeGain(gain), std::memory_order_relaxed);
}
void SdlMixerBackend::SetPitch(VoiceId voice, float pitch) {
    if (auto* v = impl_->Find(voice)) impl_->channels[v->channel].pitch.store(SanitizePitch(pitch), std::memory_order_relaxed);
}
void SdlMixerBackend::SetPan(VoiceId voice, float pan) {
    if (auto* v = impl_->Find(voice)) impl_->channels[v->channel].pan.store(SanitizePan(pan), std::memory_order_relaxed);
}
void SdlMixerBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto* v = impl_->Find(voice)) impl_->channels[v->channel].held.store(paused, std::memory_order_relaxed);
}

void SdlMixerBackend::SetLoop(VoiceId voice, bool loop) {
    if (auto* v = impl_->Find(voice)) impl_->channels[v->channel].loop.store(loop, std::memory_order_relaxed);
}

bool SdlMixerBackend::IsVoiceActive(VoiceId voice) const {
    auto it = impl_->voices.find(voice);
    return it != impl_->voices.end() && !impl_->channels[it->second.channel].ended.load(std::memory_order_acquire);
}

float SdlMixerBackend::VoicePosition(VoiceId voice) const {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return 0.0f;
    return static_cast<float>(impl_->channels[it->second.channel].position.load(std::memory_order_relaxed) /
                              AudioClip::SAMPLE_RATE);
}

std::size_t SdlMixerBackend::ActiveVoiceCount() const { return impl_->voices.size(); }

void SdlMixerBackend::Update(float) {
    for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
        auto next = std::next(it);
        if (impl_->channels[it->second.channel].ended.load(std::memory_order_acquire)) impl_->Release(it);
        it = next;
    }
    // Drop conversions of clips nobody holds any more (a voice holds its clip, so none sounds).
    for (auto it = impl_->chunks.begin(); it != impl_->chunks.end();) {
        if (it->second->clip.expired()) {
            Mix_FreeChunk(it->second->chunk);
            it = impl_->chunks.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// The audio service opens the device through this backend.
const bool deviceOpenerInstalled = [] {
    Audio::SetDeviceOpener([](std::string& whyNot) -> std::unique_ptr<AudioBackend> {
        return SdlMixerBackend::TryOpen(whyNot);
    });
    return true;
}();

}  // namespace

}  // namespace engine
