#pragma once
// The sound service: which backend plays, the global mute, and the once-a-frame update.
//
//   engine::Audio::Init({.tryDevice = !headless, .mute = options.mute});
//   ... each frame, after the frame's updates:  engine::Audio::Update();
//   engine::Audio::Shutdown();
//
// With tryDevice the machine's audio device is opened through the opener the platform module
// installs (SDL2_mixer); when there is none (a headless server,
// a CI box) or tryDevice is false, a null backend plays in time without making a sound, so
// sources start and finish exactly as they would with speakers. Anything that plays before Init
// gets the null backend too.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_spatial.h"

namespace engine {

struct AudioInit {
    bool tryDevice = true;
    bool mute = false;  // every sound silent, still played in time
};

class Audio {
public:
    // Opens the machine's audio device, or returns null and says why in whyNot.
    using DeviceOpener = std::unique_ptr<AudioBackend> (*)(std::string& whyNot);
    // Installs the device opener. Called from a static initialiser.
    static void SetDeviceOpener(DeviceOpener opener);

    // Chooses the backend (replacing any earlier one; sounds of the old one stop).
    static void Init(const AudioInit& init);
    // Stops every sound and closes the device. Playing after this uses a fresh null backend.
    static void Shutdown();

    // Once per frame after the frame's updates: moves every playing source's gain, pan and
    // pitch to where its object and the listener now are, and advances the backend by the
    // frame's unscaled seconds (Time::UnscaledDeltaTime), so sounds run on while the game's
    // time scale is 0.
    static void Update();
    // The same with an explicit real frame time in seconds.
    static void Update(float unscaledDeltaSeconds);

    static AudioBackend& Backend();
    static std::string_view BackendName() { return Backend().Name(); }

    static bool Muted();
    static void SetMuted(bool muted);

    // The enabled listener's pose, if the scene has one.
    static std::optional<ListenerPose> Listener();
};

}  // namespace engine
