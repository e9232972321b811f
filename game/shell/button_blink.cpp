/*
 * Update moves the shine until its x reaches point, then lets t run up to time and puts the shine
 * back at startPos, which Start derives from point.
 */
#include "game/shell/button_blink.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/time.h"

ENGINE_COMPONENT(ButtonBlink);

void ButtonBlink::Awake() {
    if (!rt) {
        if (auto* own = GetComponent<engine::RectTransform>()) rt = engine::Ref<engine::RectTransform>(own);
    }
}

void ButtonBlink::Start() {
    startPos = {-point, 0, 0};
    if (rt) rt->SetLocalPosition(startPos);
}

void ButtonBlink::Update() {
    if (!rt) return;
    const float unscaled = engine::Time::UnscaledDeltaTime();
    delta = std::min(unscaled, MAX_STEP);
    const engine::Vector3 position = rt->localPosition();
    if (position.x < point) {
        rt->SetLocalPosition(position + direction * delta * speedSpark);
    } else if (t < time) {
        // Uncapped, unlike the movement, so slow frames do not stretch the rest.
        t += unscaled;
    } else {
        t = 0;
        rt->SetLocalPosition(startPos);
    }
}
