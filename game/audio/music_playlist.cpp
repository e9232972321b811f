#include "game/audio/music_playlist.h"

#include <random>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/audio/global_audio_system.h"
#include "game/audio/global_audio_system_config.h"

namespace {
constexpr const char* LOG = "audio";

// The first track is drawn from a generator of the music's own: drawing from the game's random
// numbers would change the race (opponents' tunings, traffic) with every scene that has music.
int DrawTrack(int count) {
    static std::minstd_rand generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, count - 1)(generator);
}
}  // namespace

ENGINE_COMPONENT(MusicPlaylist);
ENGINE_BIND_METHOD(MusicPlaylist, Next);

MusicPlaylist::~MusicPlaylist() = default;

void MusicPlaylist::Start() {
    // Making sure the scene has its audio system also makes the sound switch apply here.
    GlobalAudioSystem::Instance();
    auto config = GlobalAudioSystemConfig::Instance();
    list_.clear();
    for (const auto& track : tracks.empty() && config ? config->musicClips : tracks)
        if (track) list_.push_back(track);

    auto* source = GetComponent<engine::AudioSource>();
    if (!source) {
        source = gameObject().AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    source_ = engine::Ref<engine::AudioSource>(source);
    source->outputAudioMixerGroup = config ? config->BACKGROUND_MUSIC : nullptr;
    source->volume = volume * (config ? config->musicVolume : 1.0f);
    source->spatialBlend = 0.0f;
    source->loop = false;  // the playlist moves on when a track ends
    source->ignoreListenerPause = true;

    if (list_.empty()) {
        engine::Log::InfoFormat(LOG, "The music on {0} has no tracks to play", name());
        return;
    }
    PlayTrack(shuffleStart ? DrawTrack(static_cast<int>(list_.size())) : 0);
}

void MusicPlaylist::Update() {
    engine::AudioSource* source = source_.Get();
    if (!source || list_.empty() || current_ < 0) return;
    if (!source->isPlaying()) Next();
}

void MusicPlaylist::OnDisable() {
    if (engine::AudioSource* source = source_.Get(); source && source->Alive()) source->Stop();
}

void MusicPlaylist::Next() {
    if (list_.empty()) return;
    PlayTrack(current_ < 0 ? 0 : (current_ + 1) % static_cast<int>(list_.size()));
}

void MusicPlaylist::PlayTrack(int index) {
    engine::AudioSource* source = source_.Get();
    if (!source || !source->isActiveAndEnabled()) return;
    current_ = index;
    source->clip = list_[static_cast<size_t>(index)];
    source->Play();
}
