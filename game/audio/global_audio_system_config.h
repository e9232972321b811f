#pragma once
// GlobalAudioSystemConfig: the mixer groups sounds are routed to and the template of a pooled
// sound object, with the game's library of interface and race sounds. Loaded by name
// ("AudioSystemConfig" in the resources folder) on first use and cached; the cache holds the
// asset weakly, so once the asset cache lets it go (new content, a new launch) the next use loads
// it afresh.
//
// Content: content/resources/AudioSystemConfig.json
//   {"type": "GlobalAudioSystemConfig", "fields": {"MASTER": {"asset": "audio/Master"}, ...,
//    "oneShotPrefab": {"asset": "templates/OneShotSound"}, "buttonClip": {"asset": "audio/Button"}}}

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/content/scene_file.h"

class GlobalAudioSystemConfig {
public:
    engine::AudioMixerGroupPtr MASTER;
    engine::AudioMixerGroupPtr GUI;
    engine::AudioMixerGroupPtr CAR_SOUND;
    engine::AudioMixerGroupPtr AMBIENT;
    engine::AudioMixerGroupPtr BACKGROUND_MUSIC;
    engine::AudioMixerGroupPtr WEAPON;
    engine::AudioMixerGroupPtr FX;  // default output of pooled sound objects
    // A pooled sound object; its root carries an engine::AudioSource.
    std::shared_ptr<engine::ObjectTemplate> oneShotPrefab;

    // The sound library: authored for the screens and races that play them.
    engine::AudioClipPtr buttonClip;
    engine::AudioClipPtr toggleClip;
    engine::AudioClipPtr refuelClip;
    engine::AudioClipPtr repairClip;
    engine::AudioClipPtr spendMoneyClip;
    engine::AudioClipPtr canisterClip;
    engine::AudioClipPtr missionCompleteClip;
    engine::AudioClipPtr missionFailClip;
    engine::AudioClipPtr checkpointPassedClip;
    engine::AudioClipPtr lapPassedClip;
    engine::AudioClipPtr countdownClip;
    engine::AudioClipPtr raceStartClip;
    float refuelVolume = 1.0f;
    float moneyVolume = 1.0f;
    float canisterVolume = 1.0f;
    float musicVolume = 1.0f;
    std::vector<engine::AudioClipPtr> musicClips;

    template <class F> void Fields(F&& f) {
        f("MASTER", MASTER);
        f("GUI", GUI);
        f("CAR_SOUND", CAR_SOUND);
        f("AMBIENT", AMBIENT);
        f("BACKGROUND_MUSIC", BACKGROUND_MUSIC);
        f("WEAPON", WEAPON);
        f("FX", FX);
        f("oneShotPrefab", oneShotPrefab);
        f("buttonClip", buttonClip);
        f("toggleClip", toggleClip);
        f("refuelClip", refuelClip);
        f("repairClip", repairClip);
        f("spendMoneyClip", spendMoneyClip);
        f("canisterClip", canisterClip);
        f("missionCompleteClip", missionCompleteClip);
        f("missionFailClip", missionFailClip);
        f("checkpointPassedClip", checkpointPassedClip);
        f("lapPassedClip", lapPassedClip);
        f("countdownClip", countdownClip);
        f("raceStartClip", raceStartClip);
        f("refuelVolume", refuelVolume);
        f("moneyVolume", moneyVolume);
        f("canisterVolume", canisterVolume);
        f("musicVolume", musicVolume);
        f("musicClips", musicClips);
    }

    // Name of the asset in the resources folder.
    static constexpr const char* RESOURCE_NAME = "AudioSystemConfig";

    // The loaded configuration, or nullptr when it cannot be loaded (logged at each attempt).
    static std::shared_ptr<GlobalAudioSystemConfig> Instance();

    // The mixer groups of the loaded configuration; nullptr when there is none.
    static engine::AudioMixerGroupPtr MASTER_GROUP();
    static engine::AudioMixerGroupPtr GUI_GROUP();
    static engine::AudioMixerGroupPtr CAR_SOUND_GROUP();
    static engine::AudioMixerGroupPtr AMBIENT_GROUP();
    static engine::AudioMixerGroupPtr BACKGROUND_MUSIC_GROUP();
    static engine::AudioMixerGroupPtr WEAPON_GROUP();
    static engine::AudioMixerGroupPtr FX_GROUP();
};
