/*
 * Works out what a chain of groups does to a sound by walking from a group through its parents.
 * Both walks read the fields afresh on each call, so changes to volume, mute or parent need no
 * notification.
 */
#include "engine/audio/audio_mixer_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
constexpr const char* LOG = "audio";
// Longer chains than this are taken to be a loop; real mixers are a few groups deep.
constexpr int MAX_DEPTH = 64;
}  // namespace

AudioMixerGroupPtr AudioMixerGroup::Create(std::string name, AudioMixerGroupPtr parent, float volume) {
    auto group = std::make_shared<AudioMixerGroup>();
    group->name = std::move(name);
    group->parent = std::move(parent);
    group->volume = volume;
    return group;
}

float AudioMixerGroup::EffectiveVolume() const {
    float product = 1.0f;
    const AudioMixerGroup* group = this;
    for (int depth = 0; group != nullptr; ++depth, group = group->parent.get()) {
        if (depth == MAX_DEPTH) {
            // The flag belongs to the group the walk began at, so each starting group logs once.
            // The product of the first 64 groups is still returned.
            if (!loopReported_)
                Log::ErrorFormat(LOG, "Mixer group {0} has a parent chain that loops back on itself", name);
            loopReported_ = true;
            break;
        }
        if (group->mute) return 0.0f;
        product *= std::isfinite(group->volume) ? std::clamp(group->volume, 0.0f, 1.0f) : 0.0f;
    }
    return product;
}

bool AudioMixerGroup::HeldByStoppedTime() const {
    // Only a scale of exactly 0 holds sounds; slow motion does not.
    if (Time::TimeScale() != 0.0f) return false;
    const AudioMixerGroup* group = this;
    for (int depth = 0; group != nullptr && depth < MAX_DEPTH; ++depth, group = group->parent.get())
        if (group->pauseWithGameTime) return true;
    return false;
}

}  // namespace engine
