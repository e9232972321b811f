/*
 * Synthesizes audio clips and checks them by reading their samples back, then checks the volume
 * worked out along a chain of mixer groups. Length, peak, single samples and the number of sign
 * changes stand for what would be heard, so nothing is played. Sample positions assume 44100 mono
 * samples a second, which makes 441 samples 10 ms. A mixer group links to its parent, and its
 * effective level depends on the groups above it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/core/log.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::Waveform;

// Measures pitch by counting sign changes between neighbours in [from, to). Zero counts as
// positive, so -0.1, 0, 0.1 is one crossing and silence has none. The caller must keep to within
// the vector's size; a range of fewer than two samples gives 0.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    return crossings;
}

TEST(AudioClipSynthesis, LengthsAndSampleRanges) {
    struct Case {
        const char* what;
        std::function<AudioClipPtr()> make;
        float seconds;
        float peakAtMost;
        float peakAtLeast;
    };
    // The upper bound checks that the volume is respected, the lower one that there is sound at
    // all. A square wave sits exactly at its level, so both of its bounds are 0.5.
    const Case cases[] = {
        {"sine", [] { return AudioClip::Tone("a", 440, 0.5f, 0.8f); }, 0.5f, 0.8f, 0.79f},
        {"square", [] { return AudioClip::Tone("a", 300, 0.25f, 0.5f, Waveform::Square); }, 0.25f, 0.5f, 0.5f},
        {"saw", [] { return AudioClip::Tone("a", 300, 0.1f, 1.0f, Waveform::Saw); }, 0.1f, 1.0f, 0.95f},
        {"triangle", [] { return AudioClip::Tone("a", 300, 0.1f, 0.3f, Waveform::Triangle); }, 0.1f, 0.3f, 0.29f},
        {"noise", [] { return AudioClip::Noise("n", 0.3f, 1.0f, 0.6f); }, 0.3f, 0.6f, 0.5f},
        {"dark noise", [] { return AudioClip::Noise("n", 0.3f, 0.05f, 0.6f); }, 0.3f, 0.6f, 0.5f},
        {"sweep", [] { return AudioClip::Sweep("s", 650, 1400, 0.6f, 0.7f); }, 0.6f, 0.7f, 0.69f},
        {"silence", [] { return AudioClip::Silence(1.5f); }, 1.5f, 0.0f, 0.0f},
        {"loud volume clamps", [] { return AudioClip::Tone("a", 440, 0.1f, 4.0f); }, 0.1f, 1.0f, 0.99f},
    };
    for (const auto& c : cases) {
        const AudioClipPtr clip = c.make();
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->SampleRate(), 44100) << c.what;
        EXPECT_EQ(clip->Channels(), 1) << c.what;
        // The product needs rounding because 0.6f lies slightly above 0.6: times 44100 it is about
        // 26460.001, which must count as 26460 samples.
        EXPECT_EQ(clip->SampleCount(), static_cast<size_t>(std::lround(c.seconds * 44100.0))) << c.what;
        EXPECT_NEAR(clip->Length(), c.seconds, 1e-4) << c.what;
        EXPECT_LE(clip->Peak(), c.peakAtMost + 1e-6f) << c.what;
        EXPECT_GE(clip->Peak(), c.peakAtLeast) << c.what;
    }
}

TEST(AudioClipSynthesis, ToneAndSweepHaveTheirPitch) {
    const auto tone = AudioClip::Tone("a", 440, 1.0f);
    // A sine crosses zero twice per period.
    EXPECT_NEAR(ZeroCrossings(tone->Samples(), 0, tone->SampleCount()), 880, 3);

    const auto sweep = AudioClip::Sweep("s", 200, 800, 1.0f);
    // A tenth is 4410 samples, with roughly 43 crossings at the start and 149 at the end. One
    // crossing more or less in the early count moves the ratio by about 0.08, hence the wide
    // tolerance.
    const size_t tenth = sweep->SampleCount() / 10;
    const int early = ZeroCrossings(sweep->Samples(), 0, tenth);
    const int late = ZeroCrossings(sweep->Samples(), sweep->SampleCount() - tenth, sweep->SampleCount());
    // About 214 Hz on average in the first tenth, 745 Hz in the last.
    EXPECT_NEAR(static_cast<double>(late) / early, 3.48, 0.3);
}

TEST(AudioClipSynthesis, EnvelopeFadesTheEnds) {
    // A square wave has constant magnitude, so the absolute sample value shows the envelope
    // itself. The middle of the 8820 samples is at 100 ms, after the attack ends at 50 ms and
    // before the decay starts at 150 ms.
    const auto clip = AudioClip::Tone("a", 100, 0.2f, 1.0f, Waveform::Square, {0.05f, 0.05f});
    const auto& s = clip->Samples();
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    EXPECT_NEAR(std::fabs(s[441]), 0.2f, 0.01f);  // 10 ms into a 50 ms attack
    EXPECT_EQ(std::fabs(s[s.size() / 2]), 1.0f);

    // An envelope longer than the sound is shortened to fit, never inverted.
    const auto shortClip = AudioClip::Tone("b", 100, 0.01f, 1.0f, Waveform::Square, {1.0f, 1.0f});
    EXPECT_LE(shortClip->Peak(), 1.0f);
    // The clip lasts 10 ms, so a one-second attack kept at full length would only have reached
    // 0.01 by its end.
    EXPECT_GT(shortClip->Peak(), 0.9f);
}

TEST(AudioClipSynthesis, NoiseIsSeededAndBrightnessDarkensIt) {
    const auto a = AudioClip::Noise("n", 0.2f, 1.0f, 1.0f, 7);
    const auto b = AudioClip::Noise("n", 0.2f, 1.0f, 1.0f, 7);
    const auto c = AudioClip::Noise("n", 0.2f, 1.0f, 1.0f, 8);
    EXPECT_EQ(a->Samples(), b->Samples());
    EXPECT_NE(a->Samples(), c->Samples());

    const auto dark = AudioClip::Noise("n", 0.2f, 0.05f, 1.0f, 7);
    EXPECT_LT(ZeroCrossings(dark->Samples(), 0, dark->SampleCount()) * 3,
              ZeroCrossings(a->Samples(), 0, a->SampleCount()));
}

TEST(AudioClipSynthesis, ConcatAndMixMakeJingles) {
    const auto up = AudioClip::Sweep("up", 650, 1400, 0.3f);
    const auto down = AudioClip::Sweep("down", 1400, 650, 0.2f);
    // The null entry adds nothing: the result has 13230 + 8820 samples and the second part begins
    // at index 13230.
    const auto wail = AudioClip::Concat("Siren", {up, nullptr, down});
    EXPECT_EQ(wail->Name(), "Siren");
    ASSERT_EQ(wail->SampleCount(), up->SampleCount() + down->SampleCount());
    EXPECT_EQ(wail->Samples()[up->SampleCount() + 100], down->Samples()[100]);

    // Without attack and decay the tones are at 0.9 from the first sample, so sample 10 already
    // reaches the clamp. Index 8820 lies past the short tone's 4410 samples but inside the long
    // one's 13230.
    const auto loud = AudioClip::Tone("a", 100, 0.3f, 0.9f, Waveform::Square, {0, 0});
    const auto chord = AudioClip::Mix("Chord", {loud, AudioClip::Tone("b", 100, 0.1f, 0.9f, Waveform::Square, {0, 0})});
    EXPECT_EQ(chord->SampleCount(), loud->SampleCount());
    EXPECT_EQ(chord->Samples()[10], 1.0f);             // 0.9 + 0.9 clamped
    EXPECT_EQ(chord->Samples()[44100 / 5], loud->Samples()[44100 / 5]);  // after the short one ends
}

// A bad duration gives an empty clip rather than null, and a bad frequency gives silence of the
// asked length.
TEST(AudioClipSynthesis, BadInputsGiveSafeClips) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(AudioClip::Tone("a", 440, -1.0f)->SampleCount(), 0u);
    EXPECT_EQ(AudioClip::Tone("a", 440, nan)->SampleCount(), 0u);
    EXPECT_EQ(AudioClip::Silence(0)->Length(), 0.0f);
    EXPECT_EQ(AudioClip::Tone("a", nan, 0.1f)->Peak(), 0.0f);
    EXPECT_EQ(AudioClip::Tone("a", -5, 0.1f)->Peak(), 0.0f);
    EXPECT_EQ(AudioClip::Noise("n", 0.1f, nan, 1.0f, 0)->SampleCount(), 4410u);
    EXPECT_LE(AudioClip::Noise("n", 0.1f, nan, 1.0f, 0)->Peak(), 1.0f);

    const auto raw = AudioClip::FromSamples("raw", {0.5f, nan, 2.0f, -3.0f});
    EXPECT_EQ(raw->Samples(), (std::vector<float>{0.5f, 0.0f, 1.0f, -1.0f}));
}

TEST(AudioMixerGroup, EffectiveVolumeIsTheProductUpTheChain) {
    auto master = engine::AudioMixerGroup::Create("Master", nullptr, 0.5f);
    auto fx = engine::AudioMixerGroup::Create("FX", master, 0.8f);
    auto gui = engine::AudioMixerGroup::Create("GUI", fx, 0.5f);
    EXPECT_FLOAT_EQ(gui->EffectiveVolume(), 0.2f);
    EXPECT_FLOAT_EQ(fx->EffectiveVolume(), 0.4f);

    master->volume = 3.0f;  // out of range: read as 1
    // The chain is read again at each call, so writing a field is enough: 1 * 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(gui->EffectiveVolume(), 0.4f);
    master->mute = true;
    EXPECT_EQ(gui->EffectiveVolume(), 0.0f);
    master->mute = false;
    fx->volume = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(gui->EffectiveVolume(), 0.0f);
    fx->volume = 1.0f;

    // A loop in the chain does not hang and is reported once.
    engine::Log::Capture log;
    // The chain now runs gui, fx, master and back to gui. The second call below must not add
    // another error to the log.
    master->parent = gui;
    EXPECT_GE(gui->EffectiveVolume(), 0.0f);
    EXPECT_GE(gui->EffectiveVolume(), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    master->parent = nullptr;  // break the ownership cycle
}

}  // namespace
