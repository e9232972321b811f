#pragma once
// UIResizer: pulses a target's scale between minScaleValue and maxScaleValue at `speed` scale
// units per second of game time, starting towards the large end and turning within Eps of
// either end.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"

class UIResizer : public engine::Component {
public:
    static constexpr float Eps = 0.05f;

    engine::Ref<engine::RectTransform> target;
    float maxScaleValue = 0;
    float minScaleValue = 0;
    float speed = 0;  // scale units per second
    engine::Vector3 minScale{};
    engine::Vector3 maxScale{};
    engine::Vector3 targetValue{};
    float exprctedMax = 0;  // turn towards minScale above this
    float exprctedMin = 0;  // turn towards maxScale below this

    template <class F> void Fields(F&& f) {
        f("target", target);
        f("maxScaleValue", maxScaleValue);
        f("minScaleValue", minScaleValue);
        f("speed", speed);
        f("minScale", minScale);
        f("maxScale", maxScale);
        f("targetValue", targetValue);
        f("exprctedMax", exprctedMax);
        f("exprctedMin", exprctedMin);
    }

    void Start() override;
    void Update() override;
};
