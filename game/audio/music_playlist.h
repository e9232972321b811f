#pragma once
// MusicPlaylist: background music for a scene. Plays its tracks one after another through the
// BACKGROUND_MUSIC group, starting at a random track and going on with the next one when a track
// ends (back to the first after the last), for as long as the scene lasts. Music is flat and
// keeps playing in the pause menu; it follows the sound switch and `--mute` like every group.
// With no tracks authored it plays the configuration's musicClips; with none at all it is quiet.
//
// Each scene carries its own music (the menus their theme, a race its race tracks): nothing of
// the audio system survives a scene load, so the next scene starts its own playlist.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class MusicPlaylist : public engine::Component {
public:
    std::vector<engine::AudioClipPtr> tracks;  // empty: the configuration's musicClips
    float volume = 1.0f;                       // times the configuration's musicVolume
    bool shuffleStart = true;                  // first track drawn at random, else the first

    template <class F> void Fields(F&& f) {
        f("tracks", tracks);
        f("volume", volume);
        f("shuffleStart", shuffleStart);
    }

    MusicPlaylist() = default;
    MusicPlaylist(const MusicPlaylist&) = default;
    ~MusicPlaylist() override;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Index of the playing track in the playlist, -1 before the first plays.
    int CurrentTrack() const { return current_; }
    // The source the music plays on (found or made on this object at Start).
    engine::AudioSource* Source() const { return source_.Get(); }
    // Goes on with the next track now. Bound to controls.
    void Next();

private:
    void PlayTrack(int index);

    std::vector<engine::AudioClipPtr> list_;
    engine::Ref<engine::AudioSource> source_;
    int current_ = -1;
};
