/*
 * Owns the one audio backend and drives it each frame: the listener's speed is measured first,
 * then the sources are synced, then the backend moves on by the same time step. Init picks a
 * device or the silent backend, and Backend creates a silent one on demand, so callers always get
 * a usable reference.
 */
#include "engine/audio/audio.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {
namespace {
constexpr const char* LOG = "audio";

// Held by a plain pointer and freed only by Shutdown/Init: sources destroyed during static
// destruction must still find a backend to stop their voices on.
AudioBackend* backend = nullptr;
bool muted = false;

// The listener as of the last Update, for its speed.
Ref<AudioListener> trackedListener;
Vector3 listenerLastPosition;
Vector3 listenerVelocity;

// Derives the listener's velocity from its movement since the last call: 0.5 units in 0.02 seconds
// gives 25 a second. A listener that has just become current starts at zero, so switching between
// two distant ones does not look like a huge speed.
void TrackListener(float dt) {
    AudioListener* current = AudioListener::Current();
    if (!current) {
        trackedListener.Reset();
        listenerVelocity = Vector3{};
        return;
    }
    const Vector3 position = current->transform().position();
    if (trackedListener.Get() == current) {
        if (dt > 0) listenerVelocity = (position - listenerLastPosition) / dt;
    } else {
        trackedListener = Ref<AudioListener>(current);
        listenerVelocity = Vector3{};
    }
    listenerLastPosition = position;
}

// Constant-initialised, so an installation from another file's static initialiser stays.
Audio::DeviceOpener deviceOpener = nullptr;

void ReplaceBackend(AudioBackend* next) {
    if (backend) {
        // Voice ids belong to the backend that issued them, so the sources drop theirs before it
        // is deleted.
        AudioSource::ForgetAllVoices();
        delete backend;
    }
    backend = next;
}

}  // namespace

void Audio::SetDeviceOpener(DeviceOpener opener) { deviceOpener = opener; }

void Audio::Init(const AudioInit& init) {
    muted = init.mute;
    if (init.tryDevice) {
        std::string whyNot = "no audio device support is linked in";
        // The opener replaces the default reason in whyNot when it fails; with no opener installed
        // the default is what gets logged.
        if (auto device = deviceOpener ? deviceOpener(whyNot) : nullptr) {
            ReplaceBackend(device.release());
            return;
        }
        Log::InfoFormat(LOG, "No sound device ({0}); playing silently", whyNot);
    }
    ReplaceBackend(new NullAudioBackend());
}

void Audio::Shutdown() {
    ReplaceBackend(nullptr);
    muted = false;
}

AudioBackend& Audio::Backend() {
    if (!backend) backend = new NullAudioBackend();
    return *backend;
}

void Audio::Update() { Update(Time::UnscaledDeltaTime()); }

void Audio::Update(float unscaledDeltaSeconds) {
    // A negative, infinite or NaN step becomes 0, so time stands still for that frame.
    const float dt = std::isfinite(unscaledDeltaSeconds) && unscaledDeltaSeconds > 0 ? unscaledDeltaSeconds : 0.0f;
    TrackListener(dt);
    AudioSource::SyncAll(dt);
    Backend().Update(dt);
}

bool Audio::Muted() { return muted; }
void Audio::SetMuted(bool value) { muted = value; }

std::optional<ListenerPose> Audio::Listener() {
    const AudioListener* listener = AudioListener::Current();
    if (!listener) return std::nullopt;
    const Transform& t = listener->transform();
    // The stored velocity belongs to the listener seen by the last Update; if another has become
    // current since, zero is reported.
    const Vector3 velocity = trackedListener.Get() == listener ? listenerVelocity : Vector3{};
    return ListenerPose{t.position(), t.right(), velocity};
}

}  // namespace engine
