/*
 * Loads the audio configuration on demand and shares it through a weak reference; the static group
 * getters go through Instance() and return one member of it.
 */
#include "game/audio/global_audio_system_config.h"

#include "engine/content/assets.h"
#include "engine/core/process_state.h"

namespace {

std::weak_ptr<GlobalAudioSystemConfig>& Cached() {
    static std::weak_ptr<GlobalAudioSystemConfig> cached;
    return cached;
}

const engine::ProcessState::Registration relaunchReset{[] { Cached().reset(); }};

// The member pointer is a template argument, so one body serves the seven getters below. The local
// shared pointer keeps the configuration alive while the member is read.
template <engine::AudioMixerGroupPtr GlobalAudioSystemConfig::*Group>
engine::AudioMixerGroupPtr GroupOf() {
    auto config = GlobalAudioSystemConfig::Instance();
    return config ? (*config).*Group : nullptr;
}

}  // namespace

ENGINE_DATA_ASSET(GlobalAudioSystemConfig);

std::shared_ptr<GlobalAudioSystemConfig> GlobalAudioSystemConfig::Instance() {
    if (auto config = Cached().lock()) return config;
    auto loaded = engine::Resources::Load<GlobalAudioSystemConfig>(RESOURCE_NAME);
    // Only a weak reference is kept, so a caller must hold the returned pointer for as long as it
    // uses the configuration. A failed load stores an empty reference, and the next call tries
    // again.
    Cached() = loaded;
    return loaded;
}

engine::AudioMixerGroupPtr GlobalAudioSystemConfig::MASTER_GROUP() { return GroupOf<&GlobalAudioSystemConfig::MASTER>(); }
engine::AudioMixerGroupPtr GlobalAudioSystemConfig::GUI_GROUP() { return GroupOf<&GlobalAudioSystemConfig::GUI>(); }
engine::AudioMixerGroupPtr GlobalAudioSystemConfig::CAR_SOUND_GROUP() {
    return GroupOf<&GlobalAudioSystemConfig::CAR_SOUND>();
}
engine::AudioMixerGroupPtr GlobalAudioSystemConfig::AMBIENT_GROUP() { return GroupOf<&GlobalAudioSystemConfig::AMBIENT>(); }
engine::AudioMixerGroupPtr GlobalAudioSystemConfig::BACKGROUND_MUSIC_GROUP() {
    return GroupOf<&GlobalAudioSystemConfig::BACKGROUND_MUSIC>();
}
engine::AudioMixerGroupPtr GlobalAudioSystemConfig::WEAPON_GROUP() { return GroupOf<&GlobalAudioSystemConfig::WEAPON>(); }
engine::AudioMixerGroupPtr GlobalAudioSystemConfig::FX_GROUP() { return GroupOf<&GlobalAudioSystemConfig::FX>(); }
