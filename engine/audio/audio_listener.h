#pragma once
// AudioListener: the ears of the scene, usually on the main camera. Placed sources are heard
// from its position and turned by its orientation. A scene has one; when more than one is
// enabled the most recently enabled one hears (and a warning is logged).
//
// The master volume and the global pause are static, like a game's sound settings: they hold
// across scenes and apply to every source (a source may opt out with ignoreListenerVolume or
// ignoreListenerPause, as interface sounds do).

#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
public:
    static inline float volume = 1.0f;  // master volume, 0..1 (clamped when applied)
    static inline bool pause = false;   // holds every source that does not ignore it

    template <class F> void Fields(F&&) {}

    void OnEnable() override;
    void OnDisable() override;
    ~AudioListener() override;

    // The listener that hears now, or null when no listener is enabled.
    static AudioListener* Current();
};

}  // namespace engine
