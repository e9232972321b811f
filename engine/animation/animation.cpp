/*
 * Plays keyframed clips on an object. Play or OnEnable picks a clip, StartClip checks it and
 * applies its first pose, and Update then advances the clock and hands it to Sample, which writes
 * the pose into transforms, canvas groups and images. The running clip is remembered by name and
 * looked up again on each Update, so no pointer into the clip lists is held between frames.
 */
#include "engine/animation/animation.h"

#include <cmath>

#include "engine/content/assets.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
constexpr const char* LOG = "animation";

ENGINE_COMPONENT(Animation);
ENGINE_BIND_METHOD(Animation, Play);
ENGINE_BIND_METHOD(Animation, Stop);

// The pointer leads into inlineClips or to a shared asset, so it must not be kept across a change
// to either list.
const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (const AnimationClip& c : inlineClips)
        if (c.name == name) return &c;
    for (const auto& c : clips)
        if (c && c->name == name) return c.get();
    return nullptr;
}

const AnimationClip* Animation::clip() const {
    // A default name that matches nothing gives null; it does not fall back to the first clip.
    if (!defaultClip.empty()) return GetClip(defaultClip);
    if (!inlineClips.empty()) return &inlineClips.front();
    for (const auto& c : clips)
        if (c) return c.get();
    return nullptr;
}

bool Animation::Play() {
    const AnimationClip* c = clip();
    if (!c) {
        Log::ErrorFormat(LOG, "{0}: no default clip to play", name());
        return false;
    }
    return Play(c->name);
}

bool Animation::Play(const std::string& clipName) {
    const AnimationClip* c = GetClip(clipName);
    if (!c) {
        Log::ErrorFormat(LOG, "{0}: no clip named \"{1}\"", name(), clipName);
        return false;
    }
    if (IsPlaying(clipName)) return true;
    return StartClip(*c);
}

bool Animation::StartClip(const AnimationClip& c) {
    // Checked before any state changes, so a rejected clip leaves the one already playing
    // untouched. Update also relies on the positive length this ensures when it wraps a loop.
    std::string problem = c.Validate();
    if (!problem.empty()) {
        Log::ErrorFormat(LOG, "{0}: clip \"{1}\" cannot play: {2}", name(), c.name, problem);
        return false;
    }
    playing_ = true;
    playingName_ = c.name;
    time_ = 0;
    Sample(c, 0);
    return true;
}

void Animation::Stop() {
    playing_ = false;
    playingName_.clear();
    time_ = 0;
}

void Animation::Stop(const std::string& clipName) {
    if (IsPlaying(clipName)) Stop();
}

void Animation::OnEnable() {
    // Each activation replays the default clip from its start, so a panel's intro runs every
    // time the panel opens.
    if (!playAutomatically) return;
    // Clearing first means that nothing is left playing when the default clip is missing or fails
    // its check.
    Stop();
    if (const AnimationClip* c = clip()) StartClip(*c);
}

void Animation::OnDisable() { Stop(); }

void Animation::Update() {
    if (!playing_) return;
    const AnimationClip* c = GetClip(playingName_);
    if (!c) {  // the clip list was changed under the running clip
        Stop();
        return;
    }
    time_ += unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (time_ < c->length) {
        Sample(*c, time_);
        return;
    }
    if (c->wrapMode == AnimationWrapMode::Loop) {
        // Keeps the overshoot so a loop stays in time: with a length of 0.5, a clock at 1.2 goes
        // on from 0.2.
        time_ = std::fmod(time_, c->length);
        Sample(*c, time_);
        return;
    }
    // Samples exactly at the end, since a frame can step over it: going from 0.45 to 0.6 in a 0.5
    // second clip still leaves the pose of 0.5.
    Sample(*c, c->length);
    Stop();
}

void Animation::Sample(const AnimationClip& c, float at) {
    for (const AnimationTrack& track : c.tracks) {
        if (track.keys.empty()) continue;
        Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!target) continue;  // a missing child leaves the rest of the clip playing
        const Vector4 v = track.Evaluate(at);
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                // UI objects are placed by their RectTransform, which ignores the Transform's position.
                if (auto* rect = target->gameObject().GetComponent<RectTransform>())
                    rect->SetLocalPosition({v.x, v.y, v.z});
                else
                    target->SetLocalPosition({v.x, v.y, v.z});
                break;
            case AnimatedProperty::LocalScale: target->SetLocalScale({v.x, v.y, v.z}); break;
            case AnimatedProperty::LocalEulerAngles: target->SetLocalEulerAngles({v.x, v.y, v.z}); break;
            case AnimatedProperty::CanvasGroupAlpha:
                if (auto* group = target->gameObject().GetComponent<CanvasGroup>()) group->alpha = v.x;
                break;
            case AnimatedProperty::ImageColor:
                if (auto* image = target->gameObject().GetComponent<Image>()) image->color = Color(v.x, v.y, v.z, v.w);
                break;
        }
    }
}

}  // namespace engine
