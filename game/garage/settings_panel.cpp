/*
 * Moves values both ways between UI controls and the stored game settings. Enabling the panel
 * reads the settings into the controls, and each control's event calls a bound setter that writes
 * straight to GameSettings, so the panel keeps no copy of its own. A control that is not assigned
 * is skipped.
 */
#include "game/garage/settings_panel.h"

#include <string>

#include "engine/core/component_registry.h"
#include "game/garage/game_settings.h"
#include "packages/vehicle/control_bindings.h"

ENGINE_COMPONENT(SettingsPanel);
ENGINE_BIND_METHOD(SettingsPanel, SetMasterVolume);
ENGINE_BIND_METHOD(SettingsPanel, SetMusicVolume);
ENGINE_BIND_METHOD(SettingsPanel, SetFxVolume);
ENGINE_BIND_METHOD(SettingsPanel, SetMute);
ENGINE_BIND_METHOD(SettingsPanel, SetFullscreen);
ENGINE_BIND_METHOD(SettingsPanel, SetQuality);

void SettingsPanel::OnEnable() { Refresh(); }

void SettingsPanel::Refresh() {
    // Set without notifying: a notifying set would raise onValueChanged, which content binds to
    // SetMasterVolume, and merely opening the panel would write the setting back.
    if (masterSlider) masterSlider->SetValueWithoutNotify(GameSettings::GetVolume(GameSettings::Volume::Master));
    if (musicSlider) musicSlider->SetValueWithoutNotify(GameSettings::GetVolume(GameSettings::Volume::Music));
    if (fxSlider) fxSlider->SetValueWithoutNotify(GameSettings::GetVolume(GameSettings::Volume::Fx));
    // The toggle means muted while the setting means sound on, so the value is inverted here and
    // again in SetMute.
    if (muteToggle) muteToggle->SetIsOn(!GameSettings::SoundOn(), false);
    if (fullscreenToggle) fullscreenToggle->SetIsOn(GameSettings::Fullscreen(), false);
    if (qualityText) qualityText->text = std::string(GameSettings::QualityName(GameSettings::GraphicsQuality()));
    if (controlsText) controlsText->text = vehicle::ControlBindings::Current().Describe();
}

void SettingsPanel::SetMasterVolume(float value) { GameSettings::SetVolume(GameSettings::Volume::Master, value); }
void SettingsPanel::SetMusicVolume(float value) { GameSettings::SetVolume(GameSettings::Volume::Music, value); }
void SettingsPanel::SetFxVolume(float value) { GameSettings::SetVolume(GameSettings::Volume::Fx, value); }
void SettingsPanel::SetMute(bool muted) { GameSettings::SetSoundOn(!muted); }
void SettingsPanel::SetFullscreen(bool fullscreen) { GameSettings::SetFullscreen(fullscreen); }

void SettingsPanel::SetQuality(int quality) {
    // 0 to 2 become a fixed choice; -1 or 7 passes nullopt, which leaves the choice automatic.
    if (quality >= GameSettings::QUALITY_LOW && quality <= GameSettings::QUALITY_HIGH)
        GameSettings::SetGraphicsQuality(quality);
    else
        GameSettings::SetGraphicsQuality(std::nullopt);
    // Read back from GameSettings, so the label names the stored choice and not the number passed
    // in.
    if (qualityText) qualityText->text = std::string(GameSettings::QualityName(GameSettings::GraphicsQuality()));
}
