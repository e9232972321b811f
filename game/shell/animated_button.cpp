#include "game/shell/animated_button.h"

#include "engine/core/component_registry.h"

ENGINE_COMPONENT(AnimatedButton);

void AnimatedButton::OnEnable() { routine_ = StartRoutine(Animate()); }

void AnimatedButton::Start() { ShowFrame(); }

void AnimatedButton::OnDisable() {
    StopRoutine(routine_);
    routine_ = 0;
}

engine::Routine AnimatedButton::Animate() {
    for (;;) {
        co_await engine::Wait::Seconds(timePeriod);
        // An empty list has no frame to show; the index stays where it is.
        if (sprites.empty()) continue;
        index = index + 1 >= static_cast<int>(sprites.size()) ? 0 : index + 1;
        ShowFrame();
    }
}

void AnimatedButton::ShowFrame() {
    // An authored index outside the list shows nothing rather than reading past its end.
    if (!image || index < 0 || index >= static_cast<int>(sprites.size())) return;
    image->sprite = sprites[static_cast<size_t>(index)];
}
