#pragma once
// SettingsPanel: the garage's settings screen. Its controls show the saved settings each time the
// panel opens and change them at once (GameSettings saves and applies): three volume sliders
// (master, music, effects; 0..1), the mute switch, the fullscreen switch, the graphics quality
// buttons (low, medium, high, auto) with a label naming the one in use, and the driving keys as
// the controls file in the data folder sets them.
//
// Content binds the controls' events to the setters: a slider's onValueChanged to
// SetMasterVolume (the slider's value is passed), a toggle's to SetMute or SetFullscreen, a
// quality button's onClick to SetQuality with {"int": 0|1|2}, or -1 for the automatic choice.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::Slider> masterSlider;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> fxSlider;
    engine::Ref<engine::Toggle> muteToggle;
    engine::Ref<engine::Toggle> fullscreenToggle;
    engine::Ref<engine::Text> qualityText;   // "High", "Auto", ...
    engine::Ref<engine::Text> controlsText;  // one control a line

    template <class F> void Fields(F&& f) {
        f("masterSlider", masterSlider);
        f("musicSlider", musicSlider);
        f("fxSlider", fxSlider);
        f("muteToggle", muteToggle);
        f("fullscreenToggle", fullscreenToggle);
        f("qualityText", qualityText);
        f("controlsText", controlsText);
    }

    // Shows the saved settings in the controls, without counting as a change.
    void OnEnable() override;
    void Refresh();

    void SetMasterVolume(float value);
    void SetMusicVolume(float value);
    void SetFxVolume(float value);
    void SetMute(bool muted);
    void SetFullscreen(bool fullscreen);
    // 0 low, 1 medium, 2 high; any other number: chosen automatically.
    void SetQuality(int quality);
};
