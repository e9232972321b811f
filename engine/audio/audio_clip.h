#pragma once
// A sound: mono float samples at 44100 Hz, made by code (tones, noise, sweeps) and combined
// into small jingles. Clips are shared assets (std::shared_ptr<const AudioClip>) and never
// change after they are made, so a backend may convert one once and keep the result.
//
//   auto click = AudioClip::Tone("Click", 1800, 0.03f, 0.6f, Waveform::Square, {0.001f, 0.025f});
//   auto wail = AudioClip::Concat("Siren", {AudioClip::Sweep("Up", 650, 1400, 0.6f),
//                                           AudioClip::Sweep("Down", 1400, 650, 0.6f)});
//
// Synthesis is deterministic: noise comes from its own seeded generator, never a global one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Saw, Triangle };

// Linear fade-in at the start and fade-out at the end of a synthesised sound, in seconds.
// The default few milliseconds keep a tone from starting or stopping with an audible click.
// When the two together are longer than the sound they are shortened in proportion.
struct Envelope {
    float attackSeconds = 0.005f;
    float decaySeconds = 0.005f;
};

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int SAMPLE_RATE = 44100;  // samples per second
    static constexpr int CHANNELS = 1;
    // Longest sound the synthesisers make; a longer request is cut to this (and logged), so a
    // typo in a length cannot eat the memory.
    static constexpr float MAX_SECONDS = 600.0f;

    // A clip of given samples at SAMPLE_RATE. Non-finite samples become 0 and the rest are
    // clamped to -1..1, so every clip is safe to play.
    static AudioClipPtr FromSamples(std::string name, std::vector<float> samples);

    // A periodic tone. volume is the peak amplitude (0..1); a non-positive or non-finite
    // frequency gives silence of that length.
    static AudioClipPtr Tone(std::string name, float frequencyHz, float seconds, float volume = 1.0f,
                             Waveform waveform = Waveform::Sine, Envelope envelope = {});
    // Noise from a seeded generator, normalised to peak at volume. brightness 1 is white noise;
    // lower values pass it through a one-pole low-pass filter for a duller rush (0.05 is a
    // distant rumble); it is clamped to 0.01..1.
    static AudioClipPtr Noise(std::string name, float seconds, float brightness = 1.0f, float volume = 1.0f,
                              std::uint32_t seed = 1, Envelope envelope = {});
    // A tone gliding from fromHz to toHz. The glide is even in pitch (exponential in frequency),
    // the way a siren or a rising engine sounds to the ear.
    static AudioClipPtr Sweep(std::string name, float fromHz, float toHz, float seconds, float volume = 1.0f,
                              Waveform waveform = Waveform::Sine, Envelope envelope = {});
    static AudioClipPtr Silence(float seconds);

    // The clips one after another. Null entries are skipped.
    static AudioClipPtr Concat(std::string name, const std::vector<AudioClipPtr>& clips);
    // The clips sounding together from their starts, summed and clamped to -1..1; as long as
    // the longest. Null entries are skipped.
    static AudioClipPtr Mix(std::string name, const std::vector<AudioClipPtr>& clips);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return SAMPLE_RATE; }
    int Channels() const { return CHANNELS; }
    const std::vector<float>& Samples() const { return samples_; }
    std::size_t SampleCount() const { return samples_.size(); }
    // Seconds.
    float Length() const { return static_cast<float>(samples_.size()) / SAMPLE_RATE; }
    // The largest absolute sample (0 for silence).
    float Peak() const;

    AudioClip(std::string name, std::vector<float> samples);

private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace engine
