/*
 * Counts frame time down to zero once and then sets ready for good; RateUs reads both delay and
 * ready.
 */
#include "game/ads/rate_us_timer.h"

#include "engine/core/component_registry.h"
#include "engine/core/process_state.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

ENGINE_COMPONENT(RateUsTimer);

namespace {
engine::Ref<RateUsTimer>& TheInstance() {
    static engine::Ref<RateUsTimer> instance;
    return instance;
}
const engine::ProcessState::Registration g_rateUsTimerReset{[] { TheInstance().Reset(); }};
}  // namespace

RateUsTimer* RateUsTimer::Instance() { return TheInstance().Get(); }

void RateUsTimer::Awake() {
    // A copy leaves before it touches the static reference, so the first timer keeps its count.
    if (RateUsTimer* existing = Instance(); existing && existing != this) {
        engine::Destroy(gameObject());
        return;
    }
    TheInstance() = this;
    engine::DontDestroyOnLoad(gameObject());
}

void RateUsTimer::Update() {
    if (ready) return;
    delay -= engine::Time::DeltaTime();
    if (delay <= 0.0f) {
        // A frame of 0.016 with 0.01 left gives -0.006, which is stored as 0.
        delay = 0.0f;
        ready = true;
    }
}
