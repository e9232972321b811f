/*
 * The pointer handlers only set isPressed; LateUpdate does the easing, between the pressed values
 * and the ones Awake recorded.
 */
#include "game/shell/button_press_animation.h"

#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

ENGINE_COMPONENT(ButtonPressAnimation);

void ButtonPressAnimation::Awake() {
    if (button) originScale = button->transform().localScale();
    if (group) originAlpha = group->alpha;
}

// A press cut short by disabling may never get its pointer up.
void ButtonPressAnimation::OnEnable() { isPressed = false; }

void ButtonPressAnimation::OnPointerDown(engine::PointerEventData&) { isPressed = true; }

void ButtonPressAnimation::OnPointerUp(engine::PointerEventData&) { isPressed = false; }

void ButtonPressAnimation::LateUpdate() {
    // A 0.02 s frame gives k = 0.2; from 0.1 s on the clamp holds k at 1, so nothing overshoots.
    const float k = engine::Mathf::Clamp01(engine::Time::DeltaTime() * FADE_SPEED);
    if (button) {
        engine::Transform& t = button->transform();
        t.SetLocalScale(engine::Vector3::Lerp(t.localScale(), isPressed ? pressedScale : originScale, k));
    }
    if (group) group->alpha = engine::Mathf::Lerp(group->alpha, isPressed ? pressedAlpha : originAlpha, k);
}
