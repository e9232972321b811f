// The player's settings: what is saved under which entry, what reaches the mixer groups (a
// volume scales the group's authored mix, sound off mutes the master), the graphics quality's
// automatic choice, and the settings panel showing the saved values and the driving keys.
#include "game/garage/game_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/audio/global_audio_system_config.h"
#include "game/data/game_data.h"
#include "game/garage/settings_panel.h"
#include "packages/vehicle/control_bindings.h"

namespace {

// Saves settings through the static functions, then checks both the stored entry and what became
// of it in the mixer groups or the settings panel. Preferences are opened in memory for each test,
// so each begins without saved entries. The volumes, quality and fullscreen live in the
// preferences, while the sound switch lives in the game data store. The setters for volume and
// sound reach the mixer by themselves; after a relaunch ApplyAudio has to carry the saved values
// there.
class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The relaunch comes first, so the preferences opened next belong to the fresh process.
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
    }
    void TearDown() override {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }
};

TEST_F(GameSettingsTest, AFreshInstallPlaysAsAuthoredWithSoundInAWindowAndChoosesItsOwnQuality) {
    EXPECT_EQ(GameSettings::GetVolume(GameSettings::Volume::Master), 1.0f);
    EXPECT_EQ(GameSettings::GetVolume(GameSettings::Volume::Music), 1.0f);
    EXPECT_EQ(GameSettings::GetVolume(GameSettings::Volume::Fx), 1.0f);
    EXPECT_TRUE(GameSettings::SoundOn());
    EXPECT_FALSE(GameSettings::Fullscreen());
    EXPECT_EQ(GameSettings::GraphicsQuality(), std::nullopt);

    // Read before ApplyAudio, because afterwards it could no longer be told whether the authored
    // level was changed.
    const float authoredMusic = GlobalAudioSystemConfig::BACKGROUND_MUSIC_GROUP()->volume;
    GameSettings::ApplyAudio();
    EXPECT_EQ(GlobalAudioSystemConfig::MASTER_GROUP()->volume, 1.0f);
    EXPECT_EQ(GlobalAudioSystemConfig::BACKGROUND_MUSIC_GROUP()->volume, authoredMusic);
    EXPECT_FALSE(GlobalAudioSystemConfig::MASTER_GROUP()->mute);
}

TEST_F(GameSettingsTest, VolumesAreSavedClampedAndScaleTheAuthoredMix) {
    const auto music = GlobalAudioSystemConfig::BACKGROUND_MUSIC_GROUP();
    const auto fx = GlobalAudioSystemConfig::FX_GROUP();
    const auto master = GlobalAudioSystemConfig::MASTER_GROUP();
    ASSERT_TRUE(music && fx && master);
    const float authoredMusic = music->volume;
    // With an authored level of 1, scaling it and simply overwriting it would give the same
    // number, and the checks below would prove nothing.
    ASSERT_LT(authoredMusic, 1.0f) << "the music is mixed below the effects";

    // Values outside 0 to 1 are clamped and NaN is saved as 0. The order matters: 0.5 follows a
    // zero, so a volume multiplied onto the group's current level would stay at 0 instead of
    // returning to half the authored mix.
    const struct {
        float value;
        float saved;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.5f, 0.5f}};
    for (const auto& c : cases) {
        GameSettings::SetVolume(GameSettings::Volume::Music, c.value);
        // The default of -1 can never be a saved volume, so a missing entry fails the check
        // instead of passing for 0.
        EXPECT_EQ(engine::Prefs::GetFloat("MusicVolume", -1), c.saved) << c.value;
        EXPECT_FLOAT_EQ(music->volume, authoredMusic * c.saved) << "set, not compounded: " << c.value;
    }
    GameSettings::SetVolume(GameSettings::Volume::Fx, 0.3f);
    GameSettings::SetVolume(GameSettings::Volume::Master, 0.8f);
    EXPECT_FLOAT_EQ(fx->volume, 0.3f);
    EXPECT_FLOAT_EQ(master->volume, 0.8f);
    // A group's effective volume includes its parent's: 0.3 * 0.8 = 0.24, while its own volume
    // stays at 0.3.
    EXPECT_FLOAT_EQ(fx->EffectiveVolume(), 0.3f * 0.8f);

    // A saved value out of range (an edited file) reads clamped.
    engine::Prefs::SetFloat("FxVolume", 7.0f);
    // The entry was written past SetVolume and its clamp, so the reading side has to clamp on its
    // own.
    EXPECT_EQ(GameSettings::GetVolume(GameSettings::Volume::Fx), 1.0f);
}

TEST_F(GameSettingsTest, SoundOffMutesEverySoundKeepsTheVolumesAndIsTheInterfaceSoundSwitch) {
    GameSettings::SetVolume(GameSettings::Volume::Master, 0.6f);
    GameSettings::SetSoundOn(false);
    const auto master = GlobalAudioSystemConfig::MASTER_GROUP();
    EXPECT_TRUE(master->mute);
    // Muting the master silences the effects through the parent, without touching their own
    // volume.
    EXPECT_EQ(GlobalAudioSystemConfig::FX_GROUP()->EffectiveVolume(), 0.0f);
    EXPECT_FLOAT_EQ(master->volume, 0.6f);
    // The default is 1, so reading 0 proves that the switch was written.
    EXPECT_EQ(GameData::GetInt("AudioSettings", 1), 0);

    // Saved in the game data store: a new launch starts muted.
    engine::ProcessState::SimulateRelaunch();
    EXPECT_FALSE(GameSettings::SoundOn());
    // Reading the saved switch is not enough to silence anything; the mixer follows when
    // ApplyAudio runs.
    GameSettings::ApplyAudio();
    // The group is asked for again, since the one held above was obtained before the relaunch.
    EXPECT_TRUE(GlobalAudioSystemConfig::MASTER_GROUP()->mute);
    GameSettings::SetSoundOn(true);
    EXPECT_FALSE(GlobalAudioSystemConfig::MASTER_GROUP()->mute);
    // The volume is stored apart from the switch, so 0.6 comes back when the sound does.
    EXPECT_FLOAT_EQ(GlobalAudioSystemConfig::MASTER_GROUP()->volume, 0.6f);
}

TEST_F(GameSettingsTest, GraphicsQualityIsZeroToTwoOrNoEntryForTheAutomaticChoice) {
    const struct {
        std::optional<int32_t> set;
        bool saved;
        std::optional<int32_t> read;
        const char* name;
    } cases[] = {{2, true, 2, "High"}, {0, true, 0, "Low"}, {1, true, 1, "Medium"},
                 {std::nullopt, false, std::nullopt, "Auto"}, {3, false, std::nullopt, "Auto"}};
    for (const auto& c : cases) {
        // A valid choice is saved first, so the automatic case and the out-of-range 3 must remove
        // an existing entry, not just avoid writing one.
        GameSettings::SetGraphicsQuality(1);
        GameSettings::SetGraphicsQuality(c.set);
        EXPECT_EQ(engine::Prefs::HasKey("GraphicsQuality"), c.saved);
        EXPECT_EQ(GameSettings::GraphicsQuality(), c.read);
        EXPECT_EQ(GameSettings::QualityName(GameSettings::GraphicsQuality()), c.name);
    }
    engine::Prefs::SetInt("GraphicsQuality", 9);  // written by something else: not a quality
    // 9 lies outside 0 to 2 and reads as automatic, so callers get a usable quality or none at
    // all.
    EXPECT_EQ(GameSettings::GraphicsQuality(), std::nullopt);
}

TEST_F(GameSettingsTest, FullscreenIsSavedEvenWithoutAWindow) {
    GameSettings::SetFullscreen(true);
    // No runtime is made in this test, and the choice is stored all the same. The default of -1
    // separates a saved 0 from a missing entry.
    EXPECT_EQ(engine::Prefs::GetInt("Fullscreen", -1), 1);
    EXPECT_TRUE(GameSettings::Fullscreen());
    GameSettings::SetFullscreen(false);
    EXPECT_EQ(engine::Prefs::GetInt("Fullscreen", -1), 0);
}

TEST_F(GameSettingsTest, ThePanelShowsTheSavedSettingsAndTheDrivingKeysWhenItOpens) {
    GameSettings::SetVolume(GameSettings::Volume::Music, 0.4f);
    GameSettings::SetSoundOn(false);
    GameSettings::SetGraphicsQuality(0);
    // Only boost and camera are changed; the other lines expected below are the default keys.
    vehicle::ControlBindings keys;
    keys.boost = {engine::KeyCode::LeftShift};
    keys.camera = {engine::KeyCode::V, engine::KeyCode::Tab};
    vehicle::ControlBindings::Use(keys);

    engine::Runtime runtime;
    engine::SceneObject* root = runtime.CreateObject("Settings");
    root->SetActive(false);
    auto* panel = root->AddComponent<SettingsPanel>();
    auto* music = runtime.CreateObject("Music", root)->AddComponent<engine::Slider>();
    auto* mute = runtime.CreateObject("Mute", root)->AddComponent<engine::Toggle>();
    auto* quality = runtime.CreateObject("Quality", root)->AddComponent<engine::Text>();
    auto* controls = runtime.CreateObject("Keys", root)->AddComponent<engine::Text>();
    int changes = 0;
    // The listeners are added before the panel opens, so that a notification sent while it fills
    // in the saved values is counted. Such a notification could write the settings back just for
    // being shown.
    music->onValueChanged.Add([&](float) { ++changes; });
    mute->onValueChanged.Add([&](bool) { ++changes; });
    panel->musicSlider = music;
    panel->muteToggle = mute;
    panel->qualityText = quality;
    panel->controlsText = controls;

    root->SetActive(true);
    EXPECT_FLOAT_EQ(music->GetValue(), 0.4f);
    // The toggle is the reverse of the stored switch: sound off shows as mute on.
    EXPECT_TRUE(mute->isOn);
    EXPECT_EQ(quality->text, "Low");
    // One line for each action, with several keys separated by a space in the order they were
    // bound.
    EXPECT_EQ(controls->text,
              "throttle = up w\nbrake = down s\nsteer-left = left a\nsteer-right = right d\nhandbrake = space\n"
              "boost = left-shift\ncamera = v tab\nreset = r\n");
    EXPECT_EQ(changes, 0) << "showing the saved values is not a change";

    // The panel passes a plain number, so -1 stands for the automatic choice and removes the
    // entry.
    panel->SetQuality(-1);
    EXPECT_EQ(quality->text, "Auto");
    EXPECT_FALSE(engine::Prefs::HasKey("GraphicsQuality"));
    panel->SetMute(false);
    EXPECT_TRUE(GameSettings::SoundOn());
}

}  // namespace
