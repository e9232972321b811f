#pragma once
// A mixer group: a named volume stage that audio sources route into. Groups form a chain
// towards a master group; what a source in a group finally hears is the product of the volumes
// up the chain, and a muted group anywhere on the chain silences it.
//
//   auto master = AudioMixerGroup::Create("Master");
//   auto fx = AudioMixerGroup::Create("FX", master);
//   master->volume = 0.5f;          // fx->EffectiveVolume() is now 0.5 x fx->volume

#include <memory>
#include <string>

namespace engine {

class AudioMixerGroup;
using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

class AudioMixerGroup {
public:
    std::string name;
    float volume = 1.0f;  // 0..1; values outside are clamped when read
    bool mute = false;
    AudioMixerGroupPtr parent;  // null for a top group
    // Sounds of this group (and of the groups below it) hold still while the game's time is
    // stopped (time scale 0, the pause menu) and go on where they were when it runs again:
    // engines, skids and race announcements pause with the race; music and clicks play on.
    bool pauseWithGameTime = false;

    template <class F> void Fields(F&& f) {
        f("name", name);
        f("volume", volume);
        f("mute", mute);
        f("parent", parent);
        f("pauseWithGameTime", pauseWithGameTime);
    }

    static AudioMixerGroupPtr Create(std::string name, AudioMixerGroupPtr parent = nullptr, float volume = 1.0f);

    // Product of the clamped volumes from this group up to the top, 0 when any group on the way
    // is muted. A chain that loops back on itself (an authoring mistake) is cut after a depth no real
    // mixer reaches and logged once, so it can never hang the mixer.
    float EffectiveVolume() const;
    // True while the game's time scale is 0 and this group or one above it pauses with game time.
    bool HeldByStoppedTime() const;

private:
    mutable bool loopReported_ = false;
};

}  // namespace engine
