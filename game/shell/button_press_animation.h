#pragma once
// ButtonPressAnimation: eases a button towards its pressed scale and alpha while a pointer holds
// it down, and back to the values it was made with when released. Each frame closes the share
// frame time x FADE_SPEED of the remaining gap (game time).

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

class ButtonPressAnimation : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
public:
    static constexpr float FADE_SPEED = 10;  // per second

    engine::Ref<engine::RectTransform> button;  // optional: the rectangle to scale
    engine::Ref<engine::CanvasGroup> group;     // optional: the group to fade
    engine::Vector3 pressedScale{1, 1, 1};
    float pressedAlpha = 1;
    bool isPressed = false;
    engine::Vector3 originScale{};  // button's scale when the component was made
    float originAlpha = 0;          // group's alpha when the component was made

    template <class F> void Fields(F&& f) {
        f("button", button);
        f("group", group);
        f("pressedScale", pressedScale);
        f("pressedAlpha", pressedAlpha);
        f("isPressed", isPressed);
        f("originScale", originScale);
        f("originAlpha", originAlpha);
    }

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
};
