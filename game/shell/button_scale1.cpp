/*
 * Update both pulses and rests, with t as the switch: the scale moves only on frames where t is 0.
 */
#include "game/shell/button_scale1.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/time.h"

ENGINE_COMPONENT(ButtonScale1);

void ButtonScale1::Awake() {
    if (!rt) {
        if (auto* own = GetComponent<engine::RectTransform>()) rt = engine::Ref<engine::RectTransform>(own);
    }
}

void ButtonScale1::Start() { down = false; }

void ButtonScale1::Update() {
    if (!rt) return;
    const float unscaled = engine::Time::UnscaledDeltaTime();
    delta = std::min(unscaled, MAX_STEP);
    engine::Transform& button = rt->transform();
    const engine::Vector3 scale = button.localScale();
    if (scale.x < 1) {
        down = false;
        // The first frame below 1 makes t positive and so holds the scale; once t has reached time
        // it returns to 0 and growth resumes in that same frame.
        if (t < time) t += unscaled;
        else t = 0;
    }
    if (scale.x > maxScale) down = true;
    if (t == 0) {
        const float step = delta * speedScale * (down ? -1.0f : 1.0f);
        button.SetLocalScale({scale.x + step, scale.y + step, scale.z + step});
    }
}
