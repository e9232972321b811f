/*
 * Tracks the enabled listeners in one shared list ordered by when they were enabled, and answers
 * which one hears. Enabling appends, disabling or destroying removes, and Current reads the last
 * entry, so when the newest goes the one before it takes over.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"

namespace engine {
namespace {
constexpr const char* LOG = "audio";

// Enabled listeners, oldest first; the last one hears.
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> list;
    return list;
}

void Remove(AudioListener* listener) {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

// A new launch starts at full volume, not paused.
ProcessState::Registration resetListener{[] {
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
}};

}  // namespace

ENGINE_COMPONENT(AudioListener);

void AudioListener::OnEnable() {
    // Removing first keeps each listener on the list once and moves a repeated enable to the end.
    Remove(this);
    Enabled().push_back(this);
    if (Enabled().size() > 1)
        Log::WarningFormat(LOG, "There are {0} audio listeners in the scene; {1} hears", static_cast<int>(Enabled().size()), name());
}

void AudioListener::OnDisable() { Remove(this); }

AudioListener::~AudioListener() { Remove(this); }

AudioListener* AudioListener::Current() {
    const auto& list = Enabled();
    return list.empty() ? nullptr : list.back();
}

}  // namespace engine
