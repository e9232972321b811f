/*
 * Reads and writes the player's settings and pushes them to the audio mixer and the window.
 * Volumes, fullscreen and quality go through engine::Prefs, while the sound switch lives in
 * GameData, which is initialised on demand. The audio setters store first and then call
 * ApplyAudio, which reads the values back, so the stores stay the single source for what the mixer
 * plays. The state held here is the map of authored volumes that ApplyVolume scales.
 */
#include "game/garage/game_settings.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/audio_mixer_group.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "game/audio/global_audio_system_config.h"
#include "game/data/game_data.h"
#include "game/data/string_constants.h"

namespace {
constexpr const char* LOG = "garage";

const char* KeyOf(GameSettings::Volume volume) {
    switch (volume) {
        case GameSettings::Volume::Master: return GameSettings::MASTER_VOLUME;
        case GameSettings::Volume::Music: return GameSettings::MUSIC_VOLUME;
        case GameSettings::Volume::Fx: return GameSettings::FX_VOLUME;
    }
    return GameSettings::MASTER_VOLUME;
}

// NaN is tested first because std::clamp would return it unchanged: its comparisons with both
// bounds are false.
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// The volume each group was authored with, taken the first time the settings touch it: the
// settings scale it, never replace it. Kept per group object; a relaunch loads the groups anew.
std::map<const engine::AudioMixerGroup*, float>& AuthoredVolumes() {
    static std::map<const engine::AudioMixerGroup*, float> volumes;
    return volumes;
}
// The map is keyed by raw group pointers, so entries from an earlier launch must go before a new
// group can reuse an old address and inherit its volume.
const engine::ProcessState::Registration resetOnRelaunch{[] { AuthoredVolumes().clear(); }};

void ApplyVolume(const engine::AudioMixerGroupPtr& group, float setting) {
    if (!group) return;
    // try_emplace leaves an existing entry alone, so the scale does not compound. With an authored
    // volume of 0.5, a setting of 0.4 gives 0.2, and a later setting of 1 gives 0.5 again, not
    // 0.2.
    auto [at, inserted] = AuthoredVolumes().try_emplace(group.get(), group->volume);
    group->volume = at->second * setting;
}

}  // namespace

float GameSettings::GetVolume(Volume volume) { return Clamp01(engine::Prefs::GetFloat(KeyOf(volume), 1.0f)); }

void GameSettings::SetVolume(Volume volume, float value) {
    engine::Prefs::SetFloat(KeyOf(volume), Clamp01(value));
    ApplyAudio();
}

bool GameSettings::SoundOn() {
    if (!GameData::Initializated) GameData::Init();
    return GameData::GetInt(StringConstants::Data::AudioSettings, 1) == 1;
}

void GameSettings::SetSoundOn(bool on) {
    if (!GameData::Initializated) GameData::Init();
    GameData::SetInt(StringConstants::Data::AudioSettings, on ? 1 : 0);
    // A failed save is logged but does not stop the call; ApplyAudio still runs.
    if (!GameData::Save()) engine::Log::Warning(LOG, "The sound setting could not be saved");
    ApplyAudio();
}

bool GameSettings::Fullscreen() { return engine::Prefs::GetInt(FULLSCREEN, 0) == 1; }

void GameSettings::SetFullscreen(bool fullscreen) {
    engine::Prefs::SetInt(FULLSCREEN, fullscreen ? 1 : 0);
    if (engine::Platform* platform = engine::Platform::Current()) platform->SetFullscreen(fullscreen);
}

std::optional<int32_t> GameSettings::GraphicsQuality() {
    if (!engine::Prefs::HasKey(GRAPHICS_QUALITY)) return std::nullopt;
    // The default of -1 lies outside the valid range, so it would also end as nullopt in the check
    // below.
    const int32_t quality = engine::Prefs::GetInt(GRAPHICS_QUALITY, -1);
    if (quality < QUALITY_LOW || quality > QUALITY_HIGH) return std::nullopt;
    return quality;
}

void GameSettings::SetGraphicsQuality(std::optional<int32_t> quality) {
    if (quality && *quality >= QUALITY_LOW && *quality <= QUALITY_HIGH) engine::Prefs::SetInt(GRAPHICS_QUALITY, *quality);
    else engine::Prefs::DeleteKey(GRAPHICS_QUALITY);
}

std::string_view GameSettings::QualityName(std::optional<int32_t> quality) {
    if (!quality) return "Auto";
    switch (*quality) {
        case 0: return "Low";
        case 1: return "Medium";
        case 2: return "High";
        default: return "Auto";
    }
}

void GameSettings::ApplyAudio() {
    const engine::AudioMixerGroupPtr master = GlobalAudioSystemConfig::MASTER_GROUP();
    ApplyVolume(master, GetVolume(Volume::Master));
    ApplyVolume(GlobalAudioSystemConfig::BACKGROUND_MUSIC_GROUP(), GetVolume(Volume::Music));
    ApplyVolume(GlobalAudioSystemConfig::FX_GROUP(), GetVolume(Volume::Fx));
    if (master) master->mute = !SoundOn();
}
