#pragma once
// AnimationBtn: plays a map button's intro clip (the default clip of the object's Animation),
// optionally after a delay, and then its idle clip "MapBtns_2".

#include "engine/animation/animation.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class AnimationBtn : public engine::Component {
public:
    static constexpr const char* IDLE_CLIP = "MapBtns_2";

    float waitSec = 0;  // seconds of game time before the intro; 0 plays it at once

    template <class F> void Fields(F&& f) { f("waitSec", waitSec); }

    void Start() override;

private:
    engine::Routine Run();

    engine::Ref<engine::Animation> anim;
};
