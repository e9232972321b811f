#pragma once
// ButtonBlink: sweeps a shine across a button from -point to point along direction, rests for
// `time` seconds, and starts again. Runs on real time, so it also plays while the game is paused;
// the movement step is capped so that a long frame never makes the shine jump.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"

class ButtonBlink : public engine::Component {
public:
    static constexpr float MAX_STEP = 0.017f;  // seconds of real time per frame, at most

    float time = 12;        // seconds of real time between sweeps
    float speedSpark = 1;   // local units per second along direction
    float point = 50;       // half the sweep length, local units
    engine::Ref<engine::RectTransform> rt;  // the shine; its own rectangle when unset
    float t = 0;            // pause timer, seconds
    float delta = 0;        // this frame's capped step, seconds
    engine::Vector3 startPos{};
    engine::Vector3 direction{1, 0, 0};

    template <class F> void Fields(F&& f) {
        f("time", time);
        f("speedSpark", speedSpark);
        f("point", point);
        f("rt", rt);
        f("t", t);
        f("delta", delta);
        f("startPos", startPos);
        f("direction", direction);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
};
