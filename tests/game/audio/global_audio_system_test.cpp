/*
 * Plays GUI clicks, positioned clips and playlists through the global audio system, then checks
 * the scene objects, mixer groups and backend voices that result. Each test gets its own temporary
 * content folder and an audio backend that tries no device, so no system or cached configuration
 * carries over. The system appears on first use, hands out pooled sources and takes them back, and
 * gets its groups and one-shot template from the configuration. The playlist tests build on the
 * same fixture and measure time in frames.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/content/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/audio/audio_test_content.h"
#include "game/audio/global_audio_system.h"
#include "game/audio/global_audio_system_config.h"
#include "game/audio/playlist.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Vector3;

class GlobalAudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Audio::Init({.tryDevice = false}); }
    // The runtime goes first, while the backend that its sources play on still exists.
    void TearDown() override {
        runtime.Shutdown();
        engine::Audio::Shutdown();
    }

    size_t SystemCount() const { return runtime.FindObjectsOfType<GlobalAudioSystem>(true).size(); }
    size_t Voices() const { return engine::Audio::Backend().ActiveVoiceCount(); }

    // Declared before the runtime so that the content root is set by the time the runtime is
    // built, and reset only after the runtime is gone: members are destroyed in reverse order.
    audio_test::AudioContent content;
    engine::Runtime runtime;
    engine::AudioClipPtr click = AudioClip::Tone("Click", 1000, 0.5f);
};

TEST_F(GlobalAudioSystemTest, FirstGuiSoundCreatesOneFlatSystemThatLaterSoundsReuseAndOverlapOn) {
    EXPECT_EQ(SystemCount(), 0u);
    GlobalAudioSystem::PlayGuiSound(click, 0.5f);
    ASSERT_EQ(SystemCount(), 1u);
    GlobalAudioSystem* system = GlobalAudioSystem::Instance();
    EXPECT_EQ(system->name(), "GlobalAudioSystem");
    ASSERT_TRUE(system->guiSource);
    const AudioSource& gui = *system->guiSource;
    EXPECT_EQ(&gui.gameObject(), &system->gameObject());
    EXPECT_EQ(gui.spatialBlend, 0.0f);
    EXPECT_TRUE(gui.ignoreListenerVolume);
    EXPECT_TRUE(gui.ignoreListenerPause);
    EXPECT_TRUE(gui.bypassEffects && gui.bypassListenerEffects && gui.bypassReverbZones);
    EXPECT_FALSE(gui.playOnAwake);
    // GUI sounds go out through no mixer group, although the configuration has one named GUI.
    EXPECT_EQ(gui.outputAudioMixerGroup, nullptr);

    // A second sound right after the first plays alongside it, from the same system.
    GlobalAudioSystem::PlayGuiSound(click, 0.5f);
    // The clips last 0.5 s, so after a single frame and audio update both must still be sounding.
    runtime.RunFrame();
    engine::Audio::Update();
    EXPECT_EQ(SystemCount(), 1u);
    EXPECT_EQ(Voices(), 2u);

    // A null clip is ignored and starts no voice.
    GlobalAudioSystem::PlayGuiSound(nullptr, 1.0f);
    EXPECT_EQ(Voices(), 2u);
}

TEST_F(GlobalAudioSystemTest, SystemIsFoundInItsSceneAndMadeAfreshAfterASceneChange) {
    auto* authored = runtime.CreateObject("Sounds")->AddComponent<GlobalAudioSystem>();
    EXPECT_EQ(GlobalAudioSystem::Instance(), authored);
    EXPECT_EQ(SystemCount(), 1u);

    // The authored system goes away with its scene, so the next lookup has to make one in the new
    // scene and must not return the old pointer.
    runtime.LoadScene(std::make_unique<engine::Scene>("Next", 2));
    GlobalAudioSystem* next = GlobalAudioSystem::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(&next->gameObject().scene(), &runtime.scene());
    EXPECT_EQ(next->name(), "GlobalAudioSystem");
    EXPECT_EQ(SystemCount(), 1u);
}

TEST_F(GlobalAudioSystemTest, ClipAtPointPlaysOnAPooledSourceRoutedToItsGroupOrFx) {
    struct Case {
        const char* label;
        engine::AudioMixerGroupPtr group;
        const char* expectedGroup;
    };
    // A null group falls back to FX; a given group is used as it is.
    const Case cases[] = {{"no group", nullptr, "FX"}, {"gui group", GlobalAudioSystemConfig::GUI_GROUP(), "GUI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The 0.7 passed here does not show up in the source's own volume, which is expected to be
        // 1 below.
        AudioSource* source = GlobalAudioSystem::PlayClipAtPoint(click, {3, 0, 4}, 0.7f, c.group);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(source->outputAudioMixerGroup, nullptr);
        EXPECT_EQ(source->outputAudioMixerGroup->name, c.expectedGroup);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->pitch, 1.0f);   // the template says 2
        EXPECT_EQ(source->volume, 1.0f);  // the template says 0.3
        // The template says 1, but a call that passes no Doppler level gets 0.
        EXPECT_EQ(source->dopplerLevel, 0.0f);
        EXPECT_EQ(source->transform().position(), Vector3(3, 0, 4));
        // With no attachment the sound hangs under the system's own transform.
        EXPECT_EQ(source->transform().parent(), &GlobalAudioSystem::Instance()->transform());
    }
}

TEST_F(GlobalAudioSystemTest, ClipAtPointWithAnAttachmentMovesWithIt) {
    engine::SceneObject* car = runtime.CreateObject("Car");
    car->transform().SetPosition({10, 0, 0});
    AudioSource* source =
        GlobalAudioSystem::PlayClipAtPoint(click, {10, 1, 0}, 1.0f, nullptr, &car->transform(), 0.5f);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->dopplerLevel, 0.5f);
    // The sound starts at an offset of (0, 1, 0) from the car. Moving the car from x = 10 to x =
    // 20 must carry it to (20, 1, 0) at once, with no frame run in between.
    car->transform().SetPosition({20, 0, 0});
    EXPECT_EQ(source->transform().position(), Vector3(20, 1, 0));
}

TEST_F(GlobalAudioSystemTest, MissingClipPlaysNothingAndTakesNoSoundObject) {
    EXPECT_EQ(GlobalAudioSystem::PlayClipAtPoint(nullptr, {}, 1.0f, nullptr), nullptr);
    // OneShot is the name of the template's object, so finding none shows that no instance was
    // made for the null clip.
    EXPECT_EQ(runtime.scene().Find("OneShot"), nullptr);
    EXPECT_EQ(Voices(), 0u);
}

TEST_F(GlobalAudioSystemTest, ReleasedSourceIsResetAndHandedOutAgain) {
    AudioSource* source = GlobalAudioSystem::InstantiateSource({1, 2, 3}, nullptr, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->outputAudioMixerGroup, GlobalAudioSystemConfig::FX_GROUP());
    // These values differ from the defaults, so the checks after the release can tell a real reset
    // from settings that never changed.
    source->clip = click;
    source->pitch = 0.5f;
    source->volume = 0.2f;
    source->loop = true;
    source->Play();

    // A release deactivates the object and keeps it for reuse, which is why the pointer can still
    // be read afterwards.
    GlobalAudioSystem::DestroyAudioSource(source);
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_EQ(source->pitch, 1.0f);
    EXPECT_EQ(source->volume, 1.0f);
    EXPECT_FALSE(source->gameObject().activeSelf());
    EXPECT_FALSE(source->isPlaying());

    AudioSource* again = GlobalAudioSystem::InstantiateSource({5, 0, 0}, nullptr, nullptr);
    // The pool returns the very same source, active again and moved to the new position.
    EXPECT_EQ(again, source);
    EXPECT_TRUE(again->gameObject().activeInHierarchy());
    EXPECT_EQ(again->transform().position(), Vector3(5, 0, 0));
}

TEST_F(GlobalAudioSystemTest, CreatedSourcesGoToMasterUnlessAGroupIsGiven) {
    engine::SceneObject* owner = runtime.CreateObject("Garage");
    // The default here is Master, unlike pooled sources, which default to FX.
    AudioSource* master = GlobalAudioSystem::CreateAudioSource(*owner);
    ASSERT_NE(master->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(master->outputAudioMixerGroup->name, "Master");
    AudioSource* fx = GlobalAudioSystem::CreateAudioSource(*owner, GlobalAudioSystemConfig::FX_GROUP());
    EXPECT_EQ(fx->outputAudioMixerGroup->name, "FX");
    EXPECT_EQ(owner->GetComponents<AudioSource>().size(), 2u);
}

TEST_F(GlobalAudioSystemTest, ConfigurationIsReloadedOnceTheCachedAssetIsGone) {
    // Held weakly so that the test does not keep the configuration alive itself; the expiry check
    // below depends on it.
    std::weak_ptr<GlobalAudioSystemConfig> first = GlobalAudioSystemConfig::Instance();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(GlobalAudioSystemConfig::FX_GROUP()->name, "FX");
    EXPECT_EQ(GlobalAudioSystemConfig::Instance(), first.lock());  // cached

    // New content: the asset cache lets the old configuration go, the next use reads the new one.
    content.Write("audio/Fx2", R"({"type": "AudioMixerGroup", "fields": {"name": "FX2"}})");
    content.WriteConfig("audio/Fx2");
    engine::Assets::ClearCache();
    // Expiry right after the clear shows that GlobalAudioSystemConfig holds no owning pointer of
    // its own.
    EXPECT_TRUE(first.expired());
    ASSERT_NE(GlobalAudioSystemConfig::FX_GROUP(), nullptr);
    EXPECT_EQ(GlobalAudioSystemConfig::FX_GROUP()->name, "FX2");

    // No asset at all: the groups read as none and pooled sounds report the missing template.
    content.Remove("resources/AudioSystemConfig");
    engine::Assets::ClearCache();
    // Capturing starts before the first failing lookup, so that the message about the
    // configuration is caught as well as the one about the template.
    engine::Log::Capture log;
    EXPECT_EQ(GlobalAudioSystemConfig::Instance(), nullptr);
    EXPECT_EQ(GlobalAudioSystemConfig::MASTER_GROUP(), nullptr);
    EXPECT_EQ(GlobalAudioSystem::PlayClipAtPoint(click, {}, 1.0f, nullptr), nullptr);
    EXPECT_TRUE(log.Contains("AudioSystemConfig"));
    EXPECT_TRUE(log.Contains("No sound object template"));
}

// ---- Playlist -------------------------------------------------------------------------------

class PlaylistTest : public GlobalAudioSystemTest {
protected:
    struct Player {
        Playlist* playlist;
        AudioSource* source;
    };
    Player Make(size_t clips, bool autoStart) {
        engine::SceneObject* object = runtime.CreateObject("Radio");
        auto* source = object->AddComponent<AudioSource>();
        // The source must not start by itself, so that any playback seen comes from the playlist.
        source->playOnAwake = false;
        auto* playlist = object->AddComponent<Playlist>();
        // At 5 s each, no tone runs out within the second or so that the tests simulate.
        for (size_t i = 0; i < clips; ++i)
            playlist->playlist.push_back(AudioClip::Tone("Song" + std::to_string(i), 200.0f + i, 5.0f));
        // Set before any frame has run, so the playlist's Start sees the finished list and this
        // flag.
        playlist->autoStart = autoStart;
        return {playlist, source};
    }
    // Compares clip pointers, not names. The result is -1 when the source's clip is not in the
    // list, as before the choice is made.
    static int IndexOf(const Player& p) {
        for (size_t i = 0; i < p.playlist->playlist.size(); ++i)
            if (p.playlist->playlist[i] == p.source->clip) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(PlaylistTest, ClipIsChosenAfterOneSecondAndPlaysOnlyWithAutoStart) {
    for (bool autoStart : {false, true}) {
        SCOPED_TRACE(autoStart ? "autoStart" : "manual");
        Player p = Make(1, autoStart);
        runtime.RunFrames(58);  // Start runs in the first frame; one second is 60 frames later
        EXPECT_EQ(p.source->clip, nullptr);
        // This makes 62 frames in all, just past the choice at about frame 61; the check above at
        // frame 58 falls just before it.
        runtime.RunFrames(4);
        EXPECT_EQ(IndexOf(p), 0);
        EXPECT_EQ(p.source->isPlaying(), autoStart);
        p.playlist->Play();
        EXPECT_TRUE(p.source->isPlaying());
        // Removes this pass's player, so that the next pass runs with its own alone.
        engine::Destroy(p.playlist->gameObject());
    }
}

TEST_F(PlaylistTest, EveryClipOfTheListCanBeChosen) {
    std::vector<Player> players;
    // If 24 players choose evenly between two clips, the chance that all agree is 2 in 2^24, about
    // 1 in 8 million, so a zero count means a clip is out of reach.
    for (int i = 0; i < 24; ++i) players.push_back(Make(2, false));
    runtime.RunFrames(62);
    int counts[2] = {0, 0};
    for (const Player& p : players) {
        const int index = IndexOf(p);
        // Stops at -1, which would index outside counts.
        ASSERT_GE(index, 0);
        ++counts[index];
    }
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[1], 0);  // the last clip of the list too
}

TEST_F(PlaylistTest, EmptyListLeavesTheSourceAlone) {
    Player p = Make(0, true);
    // Placed beforehand to show that an empty list neither replaces nor clears the clip, and does
    // not play it even with autoStart on.
    p.source->clip = click;
    runtime.RunFrames(62);
    EXPECT_EQ(p.source->clip, click);
    EXPECT_FALSE(p.source->isPlaying());
}

}  // namespace
