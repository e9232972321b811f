#pragma once
// ButtonScale1: grows a button from 1 to just above maxScale, shrinks it to just below 1, rests
// for `time` seconds and starts again. Runs on real time with the step capped, so it plays while
// the game is paused and never jumps after a long frame; the rest is timed uncapped.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

class ButtonScale1 : public engine::Component {
public:
    static constexpr float MAX_STEP = 0.017f;  // seconds of real time per frame, at most

    float speedScale = 1;  // scale change per second
    float maxScale = 1.1f;
    float time = 1;        // seconds of real time to rest at the small end
    engine::Ref<engine::RectTransform> rt;  // the button; its own rectangle when unset
    bool down = false;     // shrinking
    float t = 0;           // rest timer, seconds; the scale holds while it is not 0
    float delta = 0;       // this frame's capped step, seconds

    template <class F> void Fields(F&& f) {
        f("speedScale", speedScale);
        f("maxScale", maxScale);
        f("time", time);
        f("rt", rt);
        f("down", down);
        f("t", t);
        f("delta", delta);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
};
