#pragma once
// GUIGroup: shows and hides one panel of the UI with a fade.
//
// Showing activates the panel's object and fades its canvas group in; hiding fades it out and
// then deactivates the object. A fade can also carry the panel from a reference rectangle
// (showFrom) or to one (hideTo), or scale it uniformly (useScale, only without reference
// rectangles). Fades run on real time, so they also play while the game is paused.
//
// timer is the fade clock: 0 is fully hidden, fadeDuration fully shown. Each step places the
// panel and tests for completion with the timer as it was before the step's change, so the
// first frame of a fade renders at its starting point.

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

class GUIGroup : public engine::Component {
public:
    enum class Stage : int32_t { NONE = 0, SHOWING = 1, SHOWN = 2, HIDING = 3 };

    bool autoShow = false;        // begin showing every time the component is enabled
    engine::AudioClipPtr showClip;  // optional
    engine::AudioClipPtr hideClip;  // optional
    float volume = 1;
    bool fade = true;             // false: showing and hiding complete at once
    float fadeDuration = 0.1f;    // seconds of real time; must be greater than 0
    bool useScale = false;
    float minScale = 0.5f;        // uniform scale when fully hidden
    float maxScale = 1;           // uniform scale when fully shown
    engine::Ref<engine::RectTransform> showFrom;  // optional: where the panel comes from
    engine::Ref<engine::RectTransform> hideTo;    // optional: where the panel goes
    engine::Ref<engine::CanvasGroup> group;       // fetched from the panel on first use when unset

    template <class F> void Fields(F&& f) {
        f("autoShow", autoShow);
        f("showClip", showClip);
        f("hideClip", hideClip);
        f("volume", volume);
        f("fade", fade);
        f("fadeDuration", fadeDuration);
        f("useScale", useScale);
        f("minScale", minScale);
        f("maxScale", maxScale);
        f("showFrom", showFrom);
        f("hideTo", hideTo);
        f("group", group);
    }

    // The panel's canvas group (cached; taken again from the panel when the cached one is gone),
    // or nullptr when the panel has none.
    engine::CanvasGroup* Group();
    // The panel's object is active itself and not hiding. An active panel idle in NONE counts.
    bool IsShown() const;

    void Show();
    // Show() after delay seconds of game time, as a delayed call named "Show".
    void Show(float delay);
    // Begins hiding; a panel that is not active ends hidden at once, without a sound.
    void Hide();
    // Hide() after delay seconds of game time, as a delayed call named "Hide".
    void Hide(float delay);
    void SetVisible(bool visible);

    Stage CurrentStage() const { return stage; }
    float Timer() const { return timer; }

    void Awake() override;
    void OnEnable() override;

protected:
    virtual void OnHiding();
    virtual void OnHidden();
    virtual void OnShowing();
    virtual void OnShown();
    // The per-frame step, after every frame's updates.
    void LateUpdate() override;
    virtual void Refresh();

    float timer = 0;           // seconds of real time
    Stage stage = Stage::NONE;

    // Taken when the component is created.
    engine::Ref<engine::RectTransform> self;
    engine::Vector2 originPos{};      // world position x, y; z is always 0
    engine::Vector2 originScale{};    // local scale x, y; z is always 0
    engine::Vector3 originRot{};      // world Euler angles, degrees
    engine::Vector3 originSize{};     // size delta x, y; the third is 0
    engine::Vector2 originAnchorMax{};
    engine::Vector2 originAnchorMin{};

private:
    // Both sounds play only while "AudioSettings" is 1 (the default).
    static bool SoundsOn();
    void OnShowInvoked();
    // Places the panel between a reference rectangle (t = 0) and its origin (t = 1).
    void Place(const engine::RectTransform& from, float t);
    float FadeFraction() const;
};
