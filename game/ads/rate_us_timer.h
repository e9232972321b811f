#pragma once
// RateUsTimer: counts the play time of this run of the game towards the rate prompt. One
// instance survives every scene load (a later copy destroys its own object); it counts scaled
// frame time, so nothing is counted while the game is paused.

#include "engine/core/component.h"

class RateUsTimer : public engine::Component {
public:
    // The surviving instance, or nullptr.
    static RateUsTimer* Instance();

    float delay = 600.0f;  // seconds of play left before the prompt may come
    bool ready = false;    // the time has run out

    template <class F> void Fields(F&& f) {
        f("delay", delay);
        f("ready", ready);
    }

    void Awake() override;
    void Update() override;
};
