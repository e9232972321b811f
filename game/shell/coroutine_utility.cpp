#include "game/shell/coroutine_utility.h"

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace {
constexpr const char* LOG = "shell";

// Below this time scale the game counts as paused for the unscaled-time update.
constexpr float PAUSED_TIME_SCALE = 0.1f;

bool CheckRoot(const engine::Component* root, const char* operation) {
    if (root) return true;
    engine::Log::ErrorFormat(LOG, "{0} needs a component to run on", operation);
    return false;
}

}  // namespace

void CoroutineUtility::Do(engine::Component* root, VoidDelegate action, float delay) {
    if (!CheckRoot(root, "Do")) return;
    root->StartRoutine(DelayedAction(delay, std::move(action)));
}

void CoroutineUtility::DoRepeating(engine::Component* root, float repeatTime, BoolDelegate whileArg,
                                   VoidDelegate action) {
    if (!CheckRoot(root, "DoRepeating")) return;
    root->StartRoutine(RepeatingAction(repeatTime, std::move(whileArg), std::move(action)));
}

void CoroutineUtility::StartUnscaledTimeUpdate(engine::Component* root, engine::SceneObject* target,
                                               float updateTime) {
    if (!CheckRoot(root, "StartUnscaledTimeUpdate")) return;
    root->StartRoutine(UnscaledTimeUpdate(target, updateTime));
}

engine::Routine CoroutineUtility::DelayedAction(float delay, VoidDelegate action) {
    co_await engine::Wait::Seconds(delay);
    if (action) action();
}

engine::Routine CoroutineUtility::RepeatingAction(float repeatTime, BoolDelegate whileArg,
                                                  VoidDelegate action) {
    // One wait object for the routine's whole life: repeating allocates nothing per repetition.
    const engine::Wait::Seconds repeat(repeatTime);
    co_await engine::Wait::Frame();
    while (whileArg && whileArg()) {
        if (action) action();
        co_await repeat;
    }
}

engine::Routine CoroutineUtility::WaitForRealTime(float delay) {
    const double end = engine::Time::RealtimeSinceStartup() + static_cast<double>(delay);
    while (engine::Time::RealtimeSinceStartup() < end) co_await engine::Wait::Frame();
}

engine::Routine CoroutineUtility::UnscaledTimeUpdate(engine::SceneObject* target, float updateTime) {
    // The target may be another object than root's: hold it weakly and stop once it is gone.
    const engine::Ref<engine::SceneObject> driven(target);
    co_await engine::Wait::Frame();
    while (engine::Time::TimeScale() < PAUSED_TIME_SCALE && driven) {
        driven->BroadcastHook(engine::Hook::Update);
        if (driven) driven->BroadcastHook(engine::Hook::LateUpdate);
        if (driven) driven->BroadcastHook(engine::Hook::FixedUpdate);
        if (driven) driven->BroadcastHook(engine::Hook::GUI);
        // An interval of 0 or less ends the real-time wait at once; without a frame between two
        // deliveries the routine would never give control back.
        const int64_t deliveredIn = engine::Time::FrameCount();
        co_await WaitForRealTime(updateTime);
        if (engine::Time::FrameCount() == deliveredIn) co_await engine::Wait::Frame();
    }
}
