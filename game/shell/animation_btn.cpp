/*
 * A single routine, launched by Start, carries the whole sequence through its waits. It tests anim
 * again after each one, since the Animation can be destroyed while the routine sleeps.
 */
#include "game/shell/animation_btn.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"

namespace {
constexpr const char* LOG = "shell";
}  // namespace

ENGINE_COMPONENT(AnimationBtn);

void AnimationBtn::Start() { StartRoutine(Run()); }

engine::Routine AnimationBtn::Run() {
    if (auto* found = GetComponent<engine::Animation>()) anim = engine::Ref<engine::Animation>(found);
    co_await engine::Wait::EndOfFrame();
    if (!anim) {
        engine::Log::ErrorFormat(LOG, "AnimationBtn {0}: no Animation on the object", name());
        co_return;
    }
    // With waitSec 0 nothing here starts the intro; the Animation is expected to be playing it
    // already.
    if (waitSec != 0) {
        anim->Stop();
        co_await engine::Wait::Seconds(waitSec);
        if (!anim) co_return;
        anim->Play();
    }
    const engine::AnimationClip* intro = anim->clip();
    co_await engine::Wait::Seconds(intro ? intro->length : 0.0f);
    if (anim) anim->Play(IDLE_CLIP);
}
