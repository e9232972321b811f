/*
 * Drives audio sources frame by frame against a backend that makes no sound, and checks when they
 * stop, where they are in their clip and what gain, pan and pitch their voices get. A source owns
 * one voice for its clip and one more for each overlapping one-shot. Changes to a source's fields
 * reach the voice settings at the next audio update, so tests change a field, run a frame and then
 * read the backend. Clips are silent, since only their length matters here. The listener's volume
 * and pause are static and shared by the whole program.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace {

using engine::Audio;
using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::NullAudioBackend;
using engine::Vector3;

// A running scene with a listener at the origin and the null backend. Frames are driven through
// engine::Time on a 60 Hz simulated clock, then Audio::Update reads the frame's unscaled step.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        Audio::Init({.tryDevice = false});
        listener = runtime.CreateObject("Camera")->AddComponent<AudioListener>();
    }
    // The listener's static fields outlive the fixture and would leak into the next test if not
    // restored. The runtime shuts down before Audio, so the scene's sources go while the backend
    // they play through is still up.
    void TearDown() override {
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
        runtime.Shutdown();
        Audio::Shutdown();
        engine::Time::Reset();
    }

    // The reference cast throws std::bad_cast if any other backend is active, so a wrong setup
    // fails loudly.
    NullAudioBackend& Backend() { return dynamic_cast<NullAudioBackend&>(Audio::Backend()); }

    // The clip is assigned after the component is added to an active object, so enabling finds no
    // clip and nothing starts by itself. Tests have to call Play.
    AudioSource* MakeSource(const char* name, float clipSeconds, Vector3 position = {}) {
        auto* object = runtime.CreateObject(name);
        object->transform().SetPosition(position);
        auto* source = object->AddComponent<AudioSource>();
        source->clip = AudioClip::Silence(clipSeconds);
        return source;
    }

    // The clock must move before the audio update, which reads that frame's step. This does not
    // run the scene: work such as flushing destroyed objects needs runtime.RunFrame.
    void Frame() {
        now += 1.0 / 60.0;
        engine::Time::BeginFrame(now);
        Audio::Update();
    }
    // Frames until the source stops playing (at most limit).
    int FramesWhilePlaying(const AudioSource& source, int limit = 10000) {
        // A source that does not stop returns the limit instead of hanging, and the caller's
        // expected count then fails.
        int frames = 0;
        while (source.isPlaying() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // Needs exactly one active voice. An ASSERT cannot be used in a function that returns a value,
    // so an empty list is reported and then gives -1, which matches no expected gain.
    float OnlyVoiceGain() {
        const auto voices = Backend().ActiveVoices();
        EXPECT_EQ(voices.size(), 1u);
        return voices.empty() ? -1.0f : Backend().Settings(voices[0])->gain;
    }

    engine::Runtime runtime;
    AudioListener* listener = nullptr;
    double now = 0.0;
};

TEST_F(AudioSourceTest, IsPlayingTurnsFalseWhenTheClipHasPlayed) {
    struct Case {
        float seconds;
        float pitch;
        int frames;
    };
    // Each pair plays for half a second, for example 1.0 s at pitch 2: 30 frames at 60 Hz plus the
    // start frame make 31.
    for (const Case c : {Case{0.5f, 1.0f, 31}, Case{1.0f, 2.0f, 31}, Case{0.25f, 0.5f, 31}}) {
        auto* source = MakeSource("Sound", c.seconds);
        source->pitch = c.pitch;
        EXPECT_FALSE(source->isPlaying());
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        // The frame it starts in, then clip length / pitch of frames.
        EXPECT_EQ(FramesWhilePlaying(*source), c.frames) << c.seconds << " s at pitch " << c.pitch;
        EXPECT_EQ(source->time(), 0.0f);
        EXPECT_EQ(Backend().ActiveVoiceCount(), 0u);
    }
}

TEST_F(AudioSourceTest, TimeAdvancesAndPauseHoldsIt) {
    auto* source = MakeSource("Sound", 1.0f);
    source->Play();
    // The start frame does not advance the clip, so 16 frames give 15 / 60 = 0.25 s.
    for (int i = 0; i < 16; ++i) Frame();
    EXPECT_NEAR(source->time(), 0.25f, 1e-4);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(source->time(), 0.25f, 1e-4);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // The remaining 0.75 s takes 45 frames. Resuming costs no extra start frame, unlike a new
    // Play.
    EXPECT_EQ(FramesWhilePlaying(*source), 45);

    source->SetTime(0.5f);  // while stopped: where the next Play starts
    source->Play();
    EXPECT_NEAR(source->time(), 0.5f, 1e-6);
    EXPECT_EQ(FramesWhilePlaying(*source), 31);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClip) {
    auto* source = MakeSource("Gui", 0.5f);
    const auto click = AudioClip::Silence(0.2f);
    source->Play();
    source->PlayOneShot(click, 0.5f);
    for (int i = 0; i < 6; ++i) Frame();
    source->PlayOneShot(click);  // does not cut the first one off
    EXPECT_EQ(Backend().ActiveVoiceCount(), 3u);
    // A 0.2 s click lasts 13 frames with its start frame. After 6 + 8 = 14 frames the first has
    // ended, while the second has had 8 and the clip 14 of its 31.
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(Backend().ActiveVoiceCount(), 2u);  // the first click has ended
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Backend().ActiveVoiceCount(), 0u);

    // One-shots alone keep the source playing until the last one ends.
    source->PlayOneShot(click);
    for (int i = 0; i < 6; ++i) Frame();
    source->PlayOneShot(click);
    // Counted from the second click, which outlasts the first by 6 frames.
    EXPECT_EQ(FramesWhilePlaying(*source), 13);
}

TEST_F(AudioSourceTest, LoopNeverEndsUntilTurnedOff) {
    auto* source = MakeSource("Engine", 0.1f);
    source->loop = true;
    source->Play();
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.1f);
    source->loop = false;  // plays out the current pass
    // One pass is 0.1 s or 6 frames, and one more allows for where in the pass the loop was turned
    // off.
    EXPECT_LE(FramesWhilePlaying(*source), 7);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisabledDeactivatedOrDestroyedSourceFallsSilent) {
    auto* disabled = MakeSource("A", 5.0f);
    auto* deactivated = MakeSource("B", 5.0f);
    auto* destroyed = MakeSource("C", 5.0f);
    // Looping clips and 5 s one-shots cannot run out during this test, so a voice that disappears
    // was stopped by the change to its source.
    for (auto* s : {disabled, deactivated, destroyed}) {
        s->loop = true;
        s->Play();
        s->PlayOneShot(AudioClip::Silence(5.0f));
    }
    EXPECT_EQ(Backend().ActiveVoiceCount(), 6u);

    disabled->SetEnabled(false);
    EXPECT_FALSE(disabled->isPlaying());
    deactivated->gameObject().SetActive(false);
    EXPECT_FALSE(deactivated->isPlaying());
    engine::Destroy(destroyed->gameObject());
    runtime.RunFrame();  // the destroy flush
    EXPECT_EQ(Backend().ActiveVoiceCount(), 0u);

    engine::Log::Capture log;
    disabled->Play();  // refused while disabled
    disabled->PlayOneShot(AudioClip::Silence(1));
    EXPECT_FALSE(disabled->isPlaying());
    // One warning for each of the two refused calls.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    disabled->SetEnabled(true);
    disabled->Play();
    EXPECT_TRUE(disabled->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnTheFirstEnableOnly) {
    auto* object = runtime.CreateObject("Ambient");
    // Deactivated before the component is added, so that the clip is already set when the source
    // is first enabled.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = AudioClip::Silence(5.0f);
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(source->isPlaying());

    auto* quiet = MakeSource("Quiet", 1.0f);  // no clip when first enabled: nothing to play
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioSourceTest, LevelIsVolumeTimesMixerChainTimesListener) {
    auto master = engine::AudioMixerGroup::Create("Master", nullptr, 0.5f);
    auto fx = engine::AudioMixerGroup::Create("FX", master, 0.5f);
    auto* source = MakeSource("Fx", 5.0f);
    source->outputAudioMixerGroup = fx;
    source->volume = 0.8f;
    AudioListener::volume = 0.5f;
    source->Play();
    // 0.8 * (0.5 * 0.5) * 0.5 = 0.1, already in place after Play without a frame.
    EXPECT_NEAR(OnlyVoiceGain(), 0.1f, 1e-6);

    source->ignoreListenerVolume = true;
    fx->volume = 1.0f;
    Frame();  // field changes apply at the next audio update
    // The listener's 0.5 drops out and fx is now 1: 0.8 * 0.5 * 1 = 0.4.
    EXPECT_NEAR(OnlyVoiceGain(), 0.4f, 1e-6);

    master->mute = true;
    Frame();
    EXPECT_EQ(OnlyVoiceGain(), 0.0f);
    master->mute = false;
    Audio::SetMuted(true);
    Frame();
    EXPECT_EQ(OnlyVoiceGain(), 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "muted sounds still play in time";
    Audio::SetMuted(false);
    source->mute = true;
    Frame();
    EXPECT_EQ(OnlyVoiceGain(), 0.0f);
}

TEST_F(AudioSourceTest, PlacedSoundFadesWithDistanceAndPansBySide) {
    auto* source = MakeSource("Siren", 30.0f, {6, 0, 0});
    source->spatialBlend = 1.0f;
    source->minDistance = 1.0f;
    source->maxDistance = 11.0f;
    source->dopplerLevel = 0.0f;
    source->Play();
    const auto voice = Backend().ActiveVoices().at(0);
    // At 6 m the gain is half way down a straight fall from 1 m to 11 m: (11 - 6) / (11 - 1) =
    // 0.5.
    EXPECT_NEAR(Backend().Settings(voice)->gain, 0.5f, 1e-5);
    EXPECT_NEAR(Backend().Settings(voice)->pan, 1.0f, 1e-5);

    float previous = 1.0f;
    for (float x : {-2.0f, -4.0f, -8.0f, -10.5f}) {
        source->transform().SetPosition({x, 0, 0});
        Frame();
        const float gain = Backend().Settings(voice)->gain;
        EXPECT_LT(gain, previous) << "at " << x;
        EXPECT_NEAR(Backend().Settings(voice)->pan, -1.0f, 1e-5);
        previous = gain;
    }
    source->transform().SetPosition({0, 0, 40});
    Frame();
    EXPECT_EQ(Backend().Settings(voice)->gain, 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "out of earshot, still playing";

    // The distance becomes 1 m, equal to minDistance, where the gain is full again.
    listener->transform().SetPosition({0, 0, 39});  // the listener walks up to it
    Frame();
    EXPECT_NEAR(Backend().Settings(voice)->gain, 1.0f, 1e-5);
}

TEST_F(AudioSourceTest, DopplerFollowsTheSourcesMotion) {
    auto* source = MakeSource("Car", 30.0f, {0, 0, 100});
    source->spatialBlend = 1.0f;
    source->maxDistance = 1000.0f;
    source->loop = true;
    source->Play();
    const auto voice = Backend().ActiveVoices().at(0);
    // Each step is 0.5 m in 1/60 s. The speed has to come from the change of position between
    // updates, so the source must move in every frame.
    for (int i = 0; i < 3; ++i) {
        source->transform().SetPosition({0, 0, 100.0f - (i + 1) * 0.5f});  // 30 m/s towards the listener
        Frame();
    }
    EXPECT_GT(Backend().Settings(voice)->pitch, 1.05f);
    source->dopplerLevel = 0;
    Frame();
    EXPECT_EQ(Backend().Settings(voice)->pitch, 1.0f);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsAllButSourcesThatIgnoreIt) {
    auto* world = MakeSource("World", 0.5f);
    auto* gui = MakeSource("Gui", 0.5f);
    gui->ignoreListenerPause = true;
    AudioListener::pause = true;
    world->Play();
    gui->Play();
    for (int i = 0; i < 120; ++i) Frame();
    // A held source still counts as playing, while gui finishes its 31 frames within the 120.
    EXPECT_TRUE(world->isPlaying());
    EXPECT_FALSE(gui->isPlaying());
    AudioListener::pause = false;
    EXPECT_EQ(FramesWhilePlaying(*world), 30);  // its start frame passed while held
}

// Runs without the fixture, so it has to pair Init and Shutdown itself. Shutdown also clears the
// mute set by Init.
TEST(Audio, InitWithoutDeviceUsesTheNullBackend) {
    Audio::Init({.tryDevice = false, .mute = true});
    EXPECT_EQ(Audio::BackendName(), "null");
    EXPECT_TRUE(Audio::Muted());
    Audio::Shutdown();
    EXPECT_FALSE(Audio::Muted());
    EXPECT_EQ(Audio::BackendName(), "null");  // playing after shutdown still works, silently
    Audio::Shutdown();
}

}  // namespace
