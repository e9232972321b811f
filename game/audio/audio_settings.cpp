#include "game/audio/audio_settings.h"

#include "game/audio/global_audio_system.h"
#include "game/audio/global_audio_system_config.h"
#include "engine/prefs/prefs.h"
#include "game/data/game_data.h"
#include "game/data/string_constants.h"

namespace audio_settings {

bool SoundOn() {
    // With no preferences store there is no saved switch to read (a tool or a test scene): on.
    if (!GameData::Initializated && !engine::Prefs::IsOpen()) return true;
    return GameData::GetInt(StringConstants::Data::AudioSettings, 1) == 1;
}

void Apply(GlobalAudioSystem* system, const GlobalAudioSystemConfig* config) {
    const bool mute = !SoundOn();
    if (config) {
        for (const auto* group : {&config->MASTER, &config->GUI, &config->CAR_SOUND, &config->AMBIENT,
                                  &config->BACKGROUND_MUSIC, &config->WEAPON, &config->FX}) {
            // A group below another is silenced through it; only the tops are switched, so a
            // mute set on an inner group by anyone else is left alone.
            if (*group && !(*group)->parent) (*group)->mute = mute;
        }
    }
    if (system && system->guiSource) system->guiSource->mute = mute;
}

}  // namespace audio_settings
