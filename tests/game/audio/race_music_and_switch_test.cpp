/*
 * Runs the race's music, engine note, clicks and announcements on a backend without a device and
 * reads gain, pause state and start order from its voices. A game frame is followed by an audio
 * update, so changes to settings, time scale or positions are checked only after the next frame.
 * The tests cover track order, the sound switch and mute, stopped game time, and fading with
 * distance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "game/audio/global_audio_system.h"
#include "game/audio/global_audio_system_config.h"
#include "game/audio/music_playlist.h"
#include "game/audio/race_audio_content.h"
#include "game/audio/race_sounds.h"
#include "game/data/game_data.h"

namespace {

using engine::AudioSource;

class GameAudioTest : public ::testing::Test {
protected:
    // The race configuration is written before anything plays, so the first lookup already finds
    // the music tracks and the car group.
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        engine::Audio::Init({.tryDevice = false});
        audio_test::WriteRaceConfig(content);
    }
    void TearDown() override {
        runtime.Shutdown();
        // The time scale is global and one test sets it to 0; left that way, it would freeze game
        // time for later tests.
        engine::Time::SetTimeScale(1.0f);
        engine::Audio::Shutdown();
        engine::Prefs::Close();
    }
    // The cast relies on tryDevice being false in each Init call here, which leaves the null
    // backend in place.
    engine::NullAudioBackend& Backend() { return static_cast<engine::NullAudioBackend&>(engine::Audio::Backend()); }
    // The seconds advance only the audio side; the game frame takes its step from the runtime's
    // own clock.
    void Frame(float seconds = 0.02f) {
        runtime.RunFrame();
        engine::Audio::Update(seconds);
    }
    MusicPlaylist* Music(std::vector<engine::AudioClipPtr> tracks = {}) {
        engine::SceneObject* object = runtime.CreateObject("Music");
        // Inactive while the fields are filled in, so the component becomes active with its final
        // tracks and a fixed first track. An empty list means the configuration's tracks.
        object->SetActive(false);
        auto* music = object->AddComponent<MusicPlaylist>();
        music->tracks = std::move(tracks);
        music->shuffleStart = false;
        object->SetActive(true);
        return music;
    }
    // A looping engine note placed in the world, in the car-sound group.
    AudioSource* Engine() {
        auto* source = runtime.CreateObject("Engine")->AddComponent<AudioSource>();
        source->outputAudioMixerGroup = GlobalAudioSystemConfig::CAR_SOUND_GROUP();
        source->clip = engine::AudioClip::Tone("Engine", 55, 1.0f);
        source->loop = true;
        // Fully spatial, so the distance to the listener decides the gain between the two limits
        // below.
        source->spatialBlend = 1.0f;
        source->minDistance = 5;
        source->maxDistance = 85;
        source->Play();
        return source;
    }

    audio_test::AudioContent content;
    engine::Runtime runtime;
};

TEST_F(GameAudioTest, MusicPlaysItsTracksInTurnThroughTheMusicGroup) {
    MusicPlaylist* music = Music();  // the configuration's tracks: A 0.5 s, B 0.25 s
    Frame();
    ASSERT_NE(music->Source(), nullptr);
    EXPECT_EQ(music->Source()->outputAudioMixerGroup->name, "BACKGROUND_MUSIC");
    EXPECT_FLOAT_EQ(music->Source()->volume, 0.5f);  // the configuration's musicVolume
    // With the frame above this comes to 1.62 s of audio. One round of A and B takes 0.75 s, so
    // starts fall near 0, 0.5, 0.75, 1.25 and 1.5 s.
    for (int i = 0; i < 80; ++i) Frame(0.02f);
    std::vector<std::string> played;
    for (const auto& started : Backend().StartLog()) played.push_back(started.clip);
    // 1.6 s: A, B, A, B, A and into B.
    ASSERT_GE(played.size(), 5u);
    // Even positions must be A and odd ones B, which holds only because shuffleStart is off.
    for (size_t i = 0; i < played.size(); ++i) EXPECT_EQ(played[i], i % 2 == 0 ? "TrackA" : "TrackB") << i;
    EXPECT_LE(played.size(), 6u);

    // Authored tracks take the place of the configuration's.
    auto solo = engine::AudioClip::Tone("Solo", 330, 0.1f);
    MusicPlaylist* menu = Music({solo});
    // Forgets the starts so far. The first player is still in the scene and keeps adding its own,
    // so only Solo is counted below.
    Backend().ClearStartLog();
    // 0.4 s of audio is enough for a 0.1 s track to start over several times; the check asks for
    // just two starts.
    for (int i = 0; i < 20; ++i) Frame(0.02f);
    int solos = 0;
    for (const auto& started : Backend().StartLog()) solos += started.clip == "Solo";
    EXPECT_GE(solos, 2);  // one track comes round again
    EXPECT_EQ(menu->CurrentTrack(), 0);
}

TEST_F(GameAudioTest, SoundSwitchAndMuteSilenceEveryGroupAndSoundsStillRunInTime) {
    struct Case {
        const char* label;
        int setting;  // -1: never set
        bool mute;
        bool heard;
    };
    // Sound is heard when the setting is 1 or was never stored, and mute overrides even a 1.
    const Case cases[] = {
        {"never set", -1, false, true},
        {"on", 1, false, true},
        {"off", 0, false, false},
        {"anything but 1", 2, false, false},
        {"on but --mute", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case begins like a new launch: empty preferences drop the previous setting, Init
        // applies this case's mute flag, and the new scene clears away the old sounds.
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
        engine::Prefs::OpenInMemory();
        engine::Audio::Init({.tryDevice = false, .mute = c.mute});
        runtime.LoadScene(std::make_unique<engine::Scene>(c.label, 1));
        if (c.setting >= 0) GameData::SetInt("AudioSettings", c.setting);

        Music();
        AudioSource* engineNote = Engine();
        Frame();
        GlobalAudioSystem::PlayGuiSound(engine::AudioClip::Tone("Click", 900, 0.3f), 1.0f);
        RaceSounds::Play(RaceSounds::Moment::Checkpoint);
        Frame();
        const auto voices = Backend().ActiveVoices();
        // Silenced sounds still hold voices, so the count is the same in every case and only the
        // gain differs.
        ASSERT_EQ(voices.size(), 4u);  // music, engine, click, checkpoint
        for (engine::VoiceId voice : voices) {
            SCOPED_TRACE(Backend().Clip(voice)->Name());
            if (c.heard) EXPECT_GT(Backend().Settings(voice)->gain, 0.0f);
            else EXPECT_EQ(Backend().Settings(voice)->gain, 0.0f);
        }
        EXPECT_TRUE(engineNote->isPlaying());
    }

    // Switched back on: heard again from the next frame.
    GameData::SetInt("AudioSettings", 0);
    engine::Audio::SetMuted(false);
    Frame();
    for (engine::VoiceId voice : Backend().ActiveVoices()) EXPECT_EQ(Backend().Settings(voice)->gain, 0.0f);
    GameData::SetInt("AudioSettings", 1);
    // The voices already running get their gain back; nothing is played again.
    Frame();
    for (engine::VoiceId voice : Backend().ActiveVoices()) EXPECT_GT(Backend().Settings(voice)->gain, 0.0f);
}

TEST_F(GameAudioTest, StoppedGameTimeHoldsCarSoundsAndAnnouncementsButNotMusicOrClicks) {
    Music();
    AudioSource* engineNote = Engine();
    Frame();
    RaceSounds::Play(RaceSounds::Moment::Countdown);
    GlobalAudioSystem::PlayGuiSound(engine::AudioClip::Tone("Click", 900, 0.3f), 1.0f);
    auto pausedByClip = [&] {
        std::vector<std::pair<std::string, bool>> state;
        for (engine::VoiceId voice : Backend().ActiveVoices())
            state.emplace_back(Backend().Clip(voice)->Name(), Backend().Settings(voice)->paused);
        // Sorted by clip name, so the comparison does not depend on the order in which the backend
        // lists its voices.
        std::sort(state.begin(), state.end());
        return state;
    };
    using State = std::vector<std::pair<std::string, bool>>;
    engine::Time::SetTimeScale(0.0f);
    Frame();
    // Countdown and Engine play in groups marked pauseWithGameTime. The music group lacks the
    // mark, and the click goes through no group.
    EXPECT_EQ(pausedByClip(), (State{{"Click", false}, {"Countdown", true}, {"Engine", true}, {"TrackA", false}}));
    EXPECT_TRUE(engineNote->isPlaying());  // held, not stopped: whoever plays it sees it going on
    auto enginePosition = [&] {
        for (engine::VoiceId voice : Backend().ActiveVoices())
            if (Backend().Clip(voice)->Name() == "Engine") return Backend().VoicePosition(voice);
        return -1.0f;
    };
    // Taken after the pause has reached the backend. The ten frames below would otherwise move the
    // note on by 0.2 s.
    const float held = enginePosition();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(enginePosition(), held);

    engine::Time::SetTimeScale(1.0f);
    Frame();
    for (const auto& [clip, paused] : pausedByClip()) EXPECT_FALSE(paused) << clip;
}

TEST_F(GameAudioTest, CarSoundFadesWithDistanceFromTheListener) {
    // The listener stays at the origin, so the source's z coordinate is the distance.
    engine::SceneObject* camera = runtime.CreateObject("Camera");
    camera->AddComponent<engine::AudioListener>();
    AudioSource* engineNote = Engine();
    struct Case {
        float distance;
        float gain;
    };
    // Full up to minDistance 5, silent from maxDistance 85, linear between.
    const Case cases[] = {{0, 1.0f}, {5, 1.0f}, {45, 0.5f}, {85, 0.0f}, {200, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        engineNote->transform().SetPosition({0, 0, c.distance});
        Frame();
        // No music or other sound is started in this test, so the first voice is the engine note.
        const engine::VoiceId voice = Backend().ActiveVoices().front();
        EXPECT_NEAR(Backend().Settings(voice)->gain, c.gain, 1e-3f);
    }
}

}  // namespace
