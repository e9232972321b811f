/*
 * Begin resets the state and, after one end of frame, sets init, which lets Update work. Update
 * then drives two independent movements with the same capped step, the pulse on rt and the sweep
 * on spark, and skips either one when its reference is empty.
 */
#include "game/shell/button_scale.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/time.h"

ENGINE_COMPONENT(ButtonScale);

void ButtonScale::Awake() {
    if (!rt) {
        if (auto* own = GetComponent<engine::RectTransform>()) rt = engine::Ref<engine::RectTransform>(own);
    }
}

void ButtonScale::Start() { StartRoutine(Begin()); }

engine::Routine ButtonScale::Begin() {
    if (spark) spark->SetLocalPosition({-point, -point, 0});
    down = false;
    init = false;
    co_await engine::Wait::EndOfFrame();
    init = true;
}

void ButtonScale::Update() {
    if (!init) return;
    const float unscaled = engine::Time::UnscaledDeltaTime();
    const float dt = std::min(unscaled, MAX_STEP);
    if (rt) {
        engine::Transform& button = rt->transform();
        const engine::Vector3 scale = button.localScale();
        // Between the limits down keeps its value, so the pulse turns only once x has passed a
        // limit: from 1.16 it shrinks until x is below 1.
        if (scale.x < MIN_PULSE) down = false;
        if (scale.x > MAX_PULSE) down = true;
        const float step = speedScale * dt * (down ? -1.0f : 1.0f);
        button.SetLocalScale({scale.x + step, scale.y + step, scale.z + step});
    }
    if (!spark) return;
    const engine::Vector3 position = spark->localPosition();
    if (point > position.x) {
        spark->SetLocalPosition(position + loc * dt * speedSpark);
    } else if (t < SPARK_PAUSE) {
        t += unscaled;
    } else {
        t = 0;
        spark->SetLocalPosition({-point, -point, 0});
    }
}
