#pragma once
// PoliceBlinker: the lights and siren of a police car. Each light group (BlinkerFlare) switches
// between its blue and its red lens flares every `period` seconds of game time while `IsActive`
// holds; the siren plays from a pooled source of the audio system's FX group while `SoundActive`
// holds. Lights and sound are switched independently (the Siren control switches both).
//
// Switching on: nothing lights in the frame IsActive turns true; the timers run from the next
// frame, so the first change, `period` seconds later, lights the red flares, then blue and red
// alternate. Each group keeps its own timer. Switching off resets every group (stage blue,
// timer 0) and darkens all its flares. With the time scale at 0 the lights hold their stage; the
// siren goes on. A flare is lit by activating its object and dark by deactivating it; the
// group's lamps (real lights, so the blue and red light the road and the cars around) follow
// their flares, at `lightIntensity` when lit and 0 when dark.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"

// One light group of a police car's blinker.
struct BlinkerFlare {
    static constexpr int BLUE = 0;
    static constexpr int RED = 1;

    std::vector<engine::Ref<engine::LensFlare>> red;   // lit in stage RED
    std::vector<engine::Ref<engine::LensFlare>> blue;  // lit in stage BLUE
    std::vector<engine::Ref<engine::Light>> redLights;   // on in stage RED
    std::vector<engine::Ref<engine::Light>> blueLights;  // on in stage BLUE
    float lightIntensity = 3.0f;
    float period = 2.0f;  // seconds between two stage changes
    float timer = 0.0f;   // seconds since the last stage change
    int stage = BLUE;

    template <class F> void Fields(F&& f) {
        f("red", red);
        f("blue", blue);
        f("redLights", redLights);
        f("blueLights", blueLights);
        f("lightIntensity", lightIntensity);
        f("period", period);
        f("timer", timer);
        f("stage", stage);
    }

    // Blue flares lit exactly in stage BLUE, red ones exactly in stage RED.
    void ShowStage();
    void Darken();
};

class PoliceBlinker : public engine::Component {
public:
    bool IsActive = false;     // the lights blink
    bool SoundActive = false;  // the siren sounds
    float volume = 1.0f;
    engine::AudioClipPtr clip;
    float maxDistance = 100.0f;  // metres beyond which the siren is not heard
    std::vector<BlinkerFlare> blinkers;

    template <class F> void Fields(F&& f) {
        f("IsActive", IsActive);
        f("SoundActive", SoundActive);
        f("volume", volume);
        f("clip", clip);
        f("maxDistance", maxDistance);
        f("blinkers", blinkers);
    }

    PoliceBlinker() = default;
    // The copy makes its own siren source when it wakes.
    PoliceBlinker(const PoliceBlinker& other);
    ~PoliceBlinker() override;

    void Awake() override;
    void Update() override;

    // The siren's source (none when the audio system has no configuration to make one from).
    engine::AudioSource* Source() const { return source.Get(); }

private:
    engine::Ref<engine::AudioSource> source;
    bool blinkersActive = false;  // IsActive in the previous frame
};
