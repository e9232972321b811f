#pragma once
// Small frame-routine utilities the game calls instead of writing the same routines again: an
// action after a delay, an action repeated while a condition holds, a wait in real time, and a
// driver that keeps an object's per-frame work going while game time is stopped.
//
// Routines run on `root`, the component whose life bounds them: they end by their own rule or
// when root's routines stop (root destroyed, its object deactivated). None can be cancelled
// on its own. Each routine keeps copies of its arguments for its whole life.

#include <functional>

#include "engine/core/routine.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

class CoroutineUtility {
public:
    using VoidDelegate = std::function<void()>;
    using BoolDelegate = std::function<bool()>;

    // Real seconds between two deliveries of the unscaled-time update (a thirtieth of a second).
    static constexpr float UNSCALED_INTERVAL = 0.0333333f;

    CoroutineUtility() = delete;

    // Calls action once after delay scaled seconds (an unset action is skipped).
    static void Do(engine::Component* root, VoidDelegate action, float delay);

    // One frame after the start, then every repeatTime scaled seconds: while whileArg returns
    // true, calls action. Ends at the first false, or at once when whileArg is unset.
    static void DoRepeating(engine::Component* root, float repeatTime, BoolDelegate whileArg,
                            VoidDelegate action);

    // For another routine to co_await: ends on the first frame whose real time since the launch
    // reaches now + delay, whatever the time scale; a delay of 0 or less ends at once.
    static engine::Routine WaitForRealTime(float delay);

    // While the time scale is below 0.1, delivers Update, LateUpdate, FixedUpdate and the GUI
    // pass to target and every object below it once every updateTime real seconds. Starts one
    // frame later and ends by itself at the first check with the time scale at 0.1 or more (or
    // once target is gone).
    static void StartUnscaledTimeUpdate(engine::Component* root, engine::SceneObject* target,
                                        float updateTime);

private:
    static engine::Routine DelayedAction(float delay, VoidDelegate action);
    static engine::Routine RepeatingAction(float repeatTime, BoolDelegate whileArg, VoidDelegate action);
    static engine::Routine UnscaledTimeUpdate(engine::SceneObject* target, float updateTime);
};
