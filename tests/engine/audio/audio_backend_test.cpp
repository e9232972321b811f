/*
 * Checks how long voices live in the null audio backend and the arithmetic that places a sound
 * around a listener. The backend tests start voices and drive them by calling Update with a fixed
 * step, so time passes only as they say and no real waiting is needed. A voice starts sounding in
 * its first update and moves on from the second, which the frame counts allow for. The spatial
 * tests call plain functions that turn positions and velocities into a gain, a pan and a pitch
 * factor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_spatial.h"

namespace {

using engine::AudioClip;
using engine::NullAudioBackend;
using engine::Vector3;
using engine::VoiceSettings;

constexpr float FRAME = 1.0f / 60.0f;

// Updates until the voice ends; the count of updates after the one that starts it.
int FramesUntilEnd(NullAudioBackend& backend, engine::VoiceId voice, int limit = 10000) {
    backend.Update(FRAME);  // the voice starts sounding here
    int frames = 0;
    // The limit keeps a voice that never ends, such as a looping or paused one, from hanging the
    // test. A result equal to the limit means the voice was still active.
    while (backend.IsVoiceActive(voice) && frames < limit) {
        backend.Update(FRAME);
        ++frames;
    }
    return frames;
}

TEST(NullAudioBackend, VoiceLastsClipLengthOverPitch) {
    const auto clip = AudioClip::Silence(1.0f);
    struct Case {
        float pitch;
        int frames;
    };
    // One second is 60 frames, divided by the pitch: pitch 2 gives 30 and 0.5 gives 120. Pitch 10
    // lasts 20 frames, the same as pitch 3, because 3 is the highest pitch used.
    for (const Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.5f, 120}, Case{3.0f, 20}, Case{10.0f, 20}}) {
        NullAudioBackend backend;
        VoiceSettings settings;
        settings.pitch = c.pitch;
        const auto voice = backend.StartVoice(clip, settings);
        ASSERT_NE(voice, engine::NO_VOICE);
        EXPECT_EQ(FramesUntilEnd(backend, voice), c.frames) << "pitch " << c.pitch;
        EXPECT_EQ(backend.ActiveVoiceCount(), 0u);
    }
}

TEST(NullAudioBackend, LoopPauseStopAndPosition) {
    NullAudioBackend backend;
    const auto clip = AudioClip::Silence(0.25f);
    VoiceSettings looping;
    looping.loop = true;
    const auto loop = backend.StartVoice(clip, looping);
    const auto once = backend.StartVoice(clip, {});
    VoiceSettings startsLate;
    startsLate.startSeconds = 0.2f;
    const auto late = backend.StartVoice(clip, startsLate);

    backend.Update(FRAME);
    // The update before this loop only started the voices, so these six alone move them: 6 / 60 =
    // 0.1 s.
    for (int i = 0; i < 6; ++i) backend.Update(FRAME);
    EXPECT_NEAR(backend.VoicePosition(loop), 0.1f, 1e-4);
    EXPECT_FALSE(backend.IsVoiceActive(late));  // 0.05 s left, gone after 3 frames

    backend.SetPaused(once, true);
    // Ten seconds, or 40 rounds of the 0.25 s clip. The looping voice must still report a position
    // inside the clip, and the paused one must stay at 0.1 s.
    for (int i = 0; i < 600; ++i) backend.Update(FRAME);
    EXPECT_TRUE(backend.IsVoiceActive(loop)) << "a looping voice never ends";
    EXPECT_LT(backend.VoicePosition(loop), 0.25f);
    EXPECT_TRUE(backend.IsVoiceActive(once)) << "a paused voice holds";
    EXPECT_NEAR(backend.VoicePosition(once), 0.1f, 1e-4);

    backend.SetPaused(once, false);
    EXPECT_EQ(FramesUntilEnd(backend, once), 8);  // 0.15 s left: nine frames, the first not counted
    backend.StopVoice(loop);
    EXPECT_FALSE(backend.IsVoiceActive(loop));
    backend.SetGain(loop, 0.5f);  // no effect on a stopped voice, no crash
    EXPECT_EQ(backend.StartVoice(nullptr, {}), engine::NO_VOICE);
}

// Voices that start, stop and end among others each keep their own settings, and a stopped or
// ended voice is gone without taking a neighbour with it.
TEST(NullAudioBackend, EachVoiceIsFoundAmongOthersThatComeAndGo) {
    NullAudioBackend backend;
    std::vector<engine::VoiceId> voices;
    for (int i = 0; i < 8; ++i) {
        VoiceSettings settings;
        // Gains run from 0.1 to 0.8, all different, so a lookup that returned a neighbour's
        // settings would show.
        settings.gain = 0.1f * static_cast<float>(i + 1);
        settings.loop = i != 3;  // the fourth plays once, a short clip, and ends
        // The short clip lasts 3 frames, so the six updates below are enough to end it, even with
        // the first one only starting it.
        voices.push_back(backend.StartVoice(AudioClip::Silence(i == 3 ? 0.05f : 1.0f), settings));
    }
    backend.StopVoice(voices[0]);
    backend.StopVoice(voices[5]);
    backend.StopVoice(voices[5]);      // twice: nothing more happens
    backend.StopVoice(voices[7] + 1);  // never started
    for (int i = 0; i < 6; ++i) backend.Update(FRAME);
    // Started after three voices have gone, so a new voice must fit in without disturbing those
    // that remain.
    const auto again = backend.StartVoice(AudioClip::Silence(1.0f), {});
    for (int i = 0; i < 8; ++i) {
        // Voices 0 and 5 were stopped and voice 3 ran out. Their settings must be gone too, so the
        // lookup returns null for them.
        const bool active = i != 0 && i != 3 && i != 5;
        EXPECT_EQ(backend.IsVoiceActive(voices[i]), active) << i;
        if (active) EXPECT_FLOAT_EQ(backend.Settings(voices[i])->gain, 0.1f * static_cast<float>(i + 1)) << i;
        else EXPECT_EQ(backend.Settings(voices[i]), nullptr) << i;
    }
    EXPECT_TRUE(backend.IsVoiceActive(again));
    // Eight started, three gone and one added leaves six.
    EXPECT_EQ(backend.ActiveVoiceCount(), 6u);
    // Active voices are listed in the order they were started, with the new one last and not in a
    // freed place.
    const std::vector<engine::VoiceId> expected = {voices[1], voices[2], voices[4], voices[6], voices[7], again};
    EXPECT_EQ(backend.ActiveVoices(), expected);
}

TEST(NullAudioBackend, SettingsAreKeptInRange) {
    NullAudioBackend backend;
    VoiceSettings wild;
    wild.gain = 5;
    // Not a number cannot be limited to a range, so it becomes the normal pitch of 1. Ordinary
    // values outside the range go to the nearest end, as gain 5 becomes 1 and pan -9 becomes -1.
    wild.pitch = NAN;
    wild.pan = -9;
    const auto voice = backend.StartVoice(AudioClip::Silence(1), wild);
    ASSERT_NE(backend.Settings(voice), nullptr);
    EXPECT_EQ(backend.Settings(voice)->gain, 1.0f);
    EXPECT_EQ(backend.Settings(voice)->pitch, 1.0f);
    EXPECT_EQ(backend.Settings(voice)->pan, -1.0f);
    // Changes to a running voice are limited as well; the lowest pitch is 0.
    backend.SetPitch(voice, -2);
    EXPECT_EQ(backend.Settings(voice)->pitch, 0.0f);
}

TEST(AudioSpatial, GainFallsLinearlyWithDistanceAndBlends) {
    const engine::ListenerPose listener{};  // at the origin, facing +Z, right is +X
    struct Case {
        float blend;
        float distance;
        float gain;
    };
    // With min 1 and max 11, distance 6 gives 1 - (6 - 1) / 10 = 0.5. A blend of 0.5 goes halfway
    // from the flat gain of 1 to that, so 0.75. An infinite distance must give 0 and not an
    // undefined number.
    const Case cases[] = {
        {1, 0, 1},    {1, 1, 1},     {1, 6, 0.5f}, {1, 11, 0},  {1, 50, 0},
        {0, 50, 1},   {0.5f, 50, 0.5f}, {0.5f, 6, 0.75f}, {1, INFINITY, 0},
    };
    for (const auto& c : cases) {
        const auto mix = engine::ComputeSpatialMix({c.blend, 1, 11}, Vector3{0, 0, c.distance}, listener);
        EXPECT_NEAR(mix.gain, c.gain, 1e-5) << "blend " << c.blend << " at " << c.distance;
    }
    // No listener: flat.
    EXPECT_EQ(engine::ComputeSpatialMix({1, 1, 11}, Vector3{0, 0, 50}, std::nullopt).gain, 1.0f);
    // Min beyond max: full inside min, silent outside.
    EXPECT_EQ(engine::ComputeSpatialMix({1, 10, 5}, Vector3{0, 0, 7}, listener).gain, 1.0f);
    EXPECT_EQ(engine::ComputeSpatialMix({1, 10, 5}, Vector3{0, 0, 12}, listener).gain, 0.0f);
}

TEST(AudioSpatial, PanFollowsTheSideOfTheListener) {
    engine::ListenerPose listener{};
    EXPECT_NEAR(engine::ComputeSpatialMix({1, 1, 100}, {5, 0, 0}, listener).pan, 1.0f, 1e-5);
    EXPECT_NEAR(engine::ComputeSpatialMix({1, 1, 100}, {-5, 0, 0}, listener).pan, -1.0f, 1e-5);
    EXPECT_NEAR(engine::ComputeSpatialMix({1, 1, 100}, {0, 0, 5}, listener).pan, 0.0f, 1e-5);
    // The blend weakens the pan as it does the gain: half of a full right is 0.5.
    EXPECT_NEAR(engine::ComputeSpatialMix({0.5f, 1, 100}, {5, 0, 0}, listener).pan, 0.5f, 1e-5);
    // A source exactly at the listener has no direction, so it is centred instead of dividing by a
    // distance of zero.
    EXPECT_EQ(engine::ComputeSpatialMix({1, 1, 100}, {0, 0, 0}, listener).pan, 0.0f);
    listener.right = {0, 0, -1};  // turned to face +X: +X is now straight ahead, +Z on the left
    // The side comes from the right vector: +Z points directly against it, so the pan is fully
    // left at -1.
    EXPECT_NEAR(engine::ComputeSpatialMix({1, 1, 100}, {0, 0, 5}, listener).pan, -1.0f, 1e-5);
}

TEST(AudioSpatial, DopplerRaisesApproachingAndLowersReceding) {
    // The source is straight ahead, so a negative z velocity brings it closer and a positive one
    // takes it away.
    const Vector3 source{0, 0, 100};
    EXPECT_GT(engine::DopplerPitch(1, source, {0, 0, -30}, {}, {}), 1.05f);
    EXPECT_LT(engine::DopplerPitch(1, source, {0, 0, 30}, {}, {}), 0.95f);
    EXPECT_LT(engine::DopplerPitch(1, source, {}, {}, {0, 0, -30}), 0.95f);  // listener driving away
    // A Doppler level of 0 turns the effect off, whatever the speed.
    EXPECT_EQ(engine::DopplerPitch(0, source, {0, 0, -30}, {}, {}), 1.0f);
    // Only the speed along the line between the two counts. This movement is at right angles to
    // it, so the pitch stays at 1.
    EXPECT_NEAR(engine::DopplerPitch(1, source, {30, 0, 0}, {}, {}), 1.0f, 1e-6);  // passing across
    // An object moved in one jump can seem to have an enormous speed; the factor is held at 2 at
    // most.
    EXPECT_EQ(engine::DopplerPitch(1, source, {0, 0, -1e6f}, {}, {}), 2.0f);       // a teleport
}

}  // namespace
