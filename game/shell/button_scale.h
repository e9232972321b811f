#pragma once
// ButtonScale: pulses a button's scale between 1 and 1.15 and, when it has a spark, sweeps the
// spark diagonally across it every two seconds. Runs on real time with the step capped, so it
// plays while the game is paused and never jumps after a long frame. The pulse starts on the
// frame after the first one, once the layout has settled.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"

class ButtonScale : public engine::Component {
public:
    static constexpr float MAX_STEP = 0.017f;      // seconds of real time per frame, at most
    static constexpr float MIN_PULSE = 1.0f;       // scale x where shrinking turns to growing
    static constexpr float MAX_PULSE = 1.15f;      // scale x where growing turns to shrinking
    static constexpr float SPARK_PAUSE = 2.0f;     // seconds of real time between sweeps

    engine::Ref<engine::RectTransform> rt;     // the button; its own rectangle when unset
    engine::Ref<engine::RectTransform> spark;  // optional
    float speedScale = 0;  // scale change per second
    float speedSpark = 0;  // local units per second along loc
    float point = 50;      // the spark sweeps from (-point, -point) until its x reaches point
    bool down = false;     // shrinking
    bool init = false;     // running
    float t = 0;           // spark pause timer, seconds
    engine::Vector3 loc{1, 1, 0};

    template <class F> void Fields(F&& f) {
        f("rt", rt);
        f("spark", spark);
        f("speedScale", speedScale);
        f("speedSpark", speedSpark);
        f("point", point);
        f("down", down);
        f("init", init);
        f("t", t);
        f("loc", loc);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine Begin();
};
