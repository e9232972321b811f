/*
 * Builds mono sample buffers from formulas, and joins or sums finished ones. Tone and Sweep share
 * one path: SampleCountFor turns seconds into a count, Oscillate fills the samples, ApplyEnvelope
 * fades the ends and FromSamples wraps the result. Noise fills its own buffer but uses the same
 * length and fade helpers. Whatever the route, the samples end in the constructor, which bounds
 * them, so Mix can add without checking the sum.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"

namespace engine {
namespace {
constexpr const char* LOG = "audio";

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Sample count for a length in seconds: negative or non-finite lengths are empty, overlong ones
// are cut to MAX_SECONDS.
std::size_t SampleCountFor(float seconds, const std::string& name) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    if (seconds > AudioClip::MAX_SECONDS) {
        Log::WarningFormat(LOG, "Clip {0} is {1} seconds long; cut to {2}", name, seconds,
                           AudioClip::MAX_SECONDS);
        seconds = AudioClip::MAX_SECONDS;
    }
    // Rounds to the nearest sample: 0.03 s gives 1323, and the 600 s cap gives 26,460,000.
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * AudioClip::SAMPLE_RATE));
}

// The finite test comes first because std::clamp would hand a NaN straight back.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// One period of the waveform at phase 0..1, amplitude 1.
float WaveAt(Waveform waveform, double phase) {
    switch (waveform) {
        case Waveform::Sine: return static_cast<float>(std::sin(TWO_PI * phase));
        case Waveform::Square: return phase < 0.5 ? 1.0f : -1.0f;
        case Waveform::Saw: return static_cast<float>(2.0 * phase - 1.0);
        // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back, crossing 0 at 0.25 and
        // 0.75.
        case Waveform::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    }
    return 0.0f;
}

void ApplyEnvelope(std::vector<float>& samples, Envelope envelope) {
    const double n = static_cast<double>(samples.size());
    if (n == 0) return;
    double attack = std::isfinite(envelope.attackSeconds) ? std::max(0.0f, envelope.attackSeconds) : 0.0;
    double decay = std::isfinite(envelope.decaySeconds) ? std::max(0.0f, envelope.decaySeconds) : 0.0;
    attack *= AudioClip::SAMPLE_RATE;
    decay *= AudioClip::SAMPLE_RATE;
    // Fades that do not fit share the clip by their ratio. The default 0.005 s is 220.5 samples
    // each way, so in a 100-sample clip both shrink to 50.
    if (attack + decay > n) {
        const double shrink = n / (attack + decay);
        attack *= shrink;
        decay *= shrink;
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double gain = 1.0;
        const double fromStart = static_cast<double>(i);
        const double toEnd = n - 1.0 - static_cast<double>(i);
        // A fade shorter than one sample is skipped, which also keeps a zero length out of the
        // division. Otherwise sample 0 gets gain 0, and the decay below likewise brings the last
        // sample to 0.
        if (attack >= 1.0 && fromStart < attack) gain = std::min(gain, fromStart / attack);
        if (decay >= 1.0 && toEnd < decay) gain = std::min(gain, toEnd / decay);
        samples[i] = static_cast<float>(samples[i] * gain);
    }
}

// Fills samples with a waveform whose frequency moves from fromHz to toHz over the clip.
std::vector<float> Oscillate(std::size_t count, double fromHz, double toHz, float volume, Waveform waveform) {
    std::vector<float> samples(count, 0.0f);
    // Written as !(x > 0) so that NaN fails too. The result keeps its full length, all zeros.
    if (!(fromHz > 0) || !(toHz > 0) || !std::isfinite(fromHz) || !std::isfinite(toHz)) return samples;
    const double ratio = toHz / fromHz;
    double phase = 0.0;  // in periods, kept in 0..1
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = volume * WaveAt(waveform, phase);
        const double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        // Equal steps of t multiply the frequency by equal factors. From 650 to 1400 Hz the
        // midpoint is about 954 Hz, not the linear 1025. Equal ends give ratio 1, a steady tone.
        const double hz = fromHz * std::pow(ratio, t);
        phase += hz / AudioClip::SAMPLE_RATE;
        // Drops whole periods, since WaveAt expects a phase below 1. Accumulating phase, instead
        // of computing it from the current frequency and i, keeps the wave continuous while the
        // frequency moves.
        phase -= std::floor(phase);
    }
    return samples;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples) : name_(std::move(name)), samples_(std::move(samples)) {
    for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    return peak;
}

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

AudioClipPtr AudioClip::Tone(std::string name, float frequencyHz, float seconds, float volume, Waveform waveform,
                             Envelope envelope) {
    // The name is only read here, for the log; it must not be moved before the last line.
    auto samples = Oscillate(SampleCountFor(seconds, name), frequencyHz, frequencyHz, Clamp01(volume), waveform);
    ApplyEnvelope(samples, envelope);
    return FromSamples(std::move(name), std::move(samples));
}

AudioClipPtr AudioClip::Sweep(std::string name, float fromHz, float toHz, float seconds, float volume,
                              Waveform waveform, Envelope envelope) {
    auto samples = Oscillate(SampleCountFor(seconds, name), fromHz, toHz, Clamp01(volume), waveform);
    ApplyEnvelope(samples, envelope);
    return FromSamples(std::move(name), std::move(samples));
}

AudioClipPtr AudioClip::Noise(std::string name, float seconds, float brightness, float volume, std::uint32_t seed,
                              Envelope envelope) {
    std::vector<float> samples(SampleCountFor(seconds, name), 0.0f);
    // xorshift32; a zero state would stay zero forever.
    std::uint32_t state = seed != 0 ? seed : 0x9E3779B9u;
    const float alpha = std::isfinite(brightness) ? std::clamp(brightness, 0.01f, 1.0f) : 1.0f;
    float filtered = 0.0f;
    float peak = 0.0f;
    for (float& s : samples) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;  // -1..1
        // Moves a fraction alpha of the way to the new white sample: at 1 the output is the white
        // noise itself, at 0.05 it closes 5% of the gap, which smooths out fast changes.
        filtered += alpha * (white - filtered);
        s = filtered;
        peak = std::max(peak, std::fabs(s));
    }
    // Filtering lowers the level, so the measured peak is scaled to the volume. An empty clip has
    // peak 0 and skips the division. The envelope runs afterwards and may lower the loudest sample
    // further.
    const float gain = peak > 0 ? Clamp01(volume) / peak : 0.0f;
    for (float& s : samples) s *= gain;
    ApplyEnvelope(samples, envelope);
    return FromSamples(std::move(name), std::move(samples));
}

AudioClipPtr AudioClip::Silence(float seconds) {
    return FromSamples("Silence", std::vector<float>(SampleCountFor(seconds, "Silence"), 0.0f));
}

AudioClipPtr AudioClip::Concat(std::string name, const std::vector<AudioClipPtr>& clips) {
    std::vector<float> samples;
    std::size_t total = 0;
    for (const auto& clip : clips)
        if (clip) total += clip->SampleCount();
    // Reserving the total first avoids reallocating while clips are appended. With no usable clips
    // the result is an empty clip, not null.
    samples.reserve(total);
    for (const auto& clip : clips)
        if (clip) samples.insert(samples.end(), clip->Samples().begin(), clip->Samples().end());
    return FromSamples(std::move(name), std::move(samples));
}

AudioClipPtr AudioClip::Mix(std::string name, const std::vector<AudioClipPtr>& clips) {
    std::size_t longest = 0;
    for (const auto& clip : clips)
        if (clip) longest = std::max(longest, clip->SampleCount());
    std::vector<float> samples(longest, 0.0f);
    for (const auto& clip : clips) {
        if (!clip) continue;
        const auto& source = clip->Samples();
        // In range because samples is as long as the longest source. Sums may pass 1 for now: 0.8
        // + 0.7 is held as 1.5 until the constructor cuts it to 1.
        for (std::size_t i = 0; i < source.size(); ++i) samples[i] += source[i];
    }
    return FromSamples(std::move(name), std::move(samples));  // the constructor clamps the sum
}

}  // namespace engine
