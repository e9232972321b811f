#pragma once
// Playlist: on an object with an audio source, picks one clip of a list at random a second after
// the first frame and gives it to the source; plays it at once when autoStart is set, otherwise
// waits for Play() (bound to controls).

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

class Playlist : public engine::Component {
public:
    std::vector<engine::AudioClipPtr> playlist;
    bool autoStart = false;

    template <class F> void Fields(F&& f) {
        f("playlist", playlist);
        f("autoStart", autoStart);
    }

    Playlist() = default;
    Playlist(const Playlist&) = default;
    ~Playlist() override;

    // Plays the audio source on this object (its chosen clip).
    void Play();

    void Start() override;

private:
    engine::Routine ChooseClip();
};
