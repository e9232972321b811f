/*
 * Start derives the end scales and turning points from the configured values; Update steps towards
 * targetValue and swaps it near either end.
 */
#include "game/shell/ui_resizer.h"

#include "engine/core/component_registry.h"
#include "engine/core/time.h"

ENGINE_COMPONENT(UIResizer);

void UIResizer::Start() {
    minScale = {minScaleValue, minScaleValue, 1};
    maxScale = {maxScaleValue, maxScaleValue, 1};
    targetValue = maxScale;
    // MoveTowards stops at its target, so the turn must come before the end: with ends 1 and 1.2,
    // above 1.15 and below 1.05.
    exprctedMax = maxScaleValue - Eps;
    exprctedMin = minScaleValue + Eps;
}

void UIResizer::Update() {
    if (!target) return;
    engine::Transform& t = target->transform();
    const engine::Vector3 scale = t.localScale();
    if (scale.x > exprctedMax) targetValue = minScale;
    else if (scale.x < exprctedMin) targetValue = maxScale;
    t.SetLocalScale(engine::Vector3::MoveTowards(scale, targetValue, speed * engine::Time::DeltaTime()));
}
