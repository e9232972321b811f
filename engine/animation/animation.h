#pragma once
// Animation: plays named clips (AnimationClip) on its object, one at a time.
//
//   auto* anim = object->GetComponent<engine::Animation>();  // clips authored in content
//   anim->Play("MapBtns_1");
//
// The default clip is the one named by defaultClip, or the first clip when that is empty. With
// playAutomatically the default clip starts from its beginning every time the component is
// enabled, and disabling it stops playing (the pose it reached stays). A clip advances on game
// time, or on real time with unscaledTime (for menus that animate while the game is paused), and
// its pose is applied in Update.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"

namespace engine {

class Animation : public Component {
public:
    std::string defaultClip;                           // "" for the first clip
    std::vector<std::shared_ptr<AnimationClip>> clips; // clip assets, {"asset": "path"} each
    std::vector<AnimationClip> inlineClips;            // clips written into the component
    bool playAutomatically = true;
    bool unscaledTime = false;

    template <class F> void Fields(F&& f) {
        f("defaultClip", defaultClip);
        f("clips", clips);
        f("inlineClips", inlineClips);
        f("playAutomatically", playAutomatically);
        f("unscaledTime", unscaledTime);
    }

    // Plays the default clip; false (logged) when there is none.
    bool Play();
    // Plays the named clip and stops any other. A clip that is already playing goes on from where
    // it is; otherwise it starts from its beginning and its first pose is applied at once. An
    // unknown name is logged and changes nothing.
    bool Play(const std::string& name);
    // Stops playing; the current pose stays.
    void Stop();
    // Stops the named clip if it is the one playing.
    void Stop(const std::string& name);

    bool isPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const { return playing_ && playingName_ == name; }
    // Seconds into the playing clip (0 when nothing plays).
    float time() const { return playing_ ? time_ : 0.0f; }

    // A clip by name: inline clips first, then the assets; nullptr when there is none.
    const AnimationClip* GetClip(std::string_view name) const;
    // The default clip, or nullptr.
    const AnimationClip* clip() const;

    // Applies the pose of a clip at a time (seconds) to the object and its children.
    void Sample(const AnimationClip& clip, float time);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool StartClip(const AnimationClip& clip);

    bool playing_ = false;
    std::string playingName_;
    float time_ = 0;  // seconds into the playing clip
};

}  // namespace engine
