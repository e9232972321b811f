#include "game/audio/playlist.h"

#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {
constexpr const char* LOG = "audio";
}  // namespace

Playlist::~Playlist() = default;

void Playlist::Start() { StartRoutine(ChooseClip()); }

engine::Routine Playlist::ChooseClip() {
    co_await engine::Wait::Seconds(1.0f);
    // An empty list leaves the source as authored.
    if (playlist.empty()) co_return;
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::ErrorFormat(LOG, "Playlist on {0} has no audio source to play on", name());
        co_return;
    }
    // Every clip of the list can be chosen, the last one included.
    const int index = engine::Random::Range(0, static_cast<int>(playlist.size()));
    source->clip = playlist[static_cast<size_t>(index)];
    if (autoStart) source->Play();
}

void Playlist::Play() {
    if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
}

ENGINE_COMPONENT(Playlist);
ENGINE_BIND_METHOD(Playlist, Play);
