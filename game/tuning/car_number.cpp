/*
 * Carries a plate text from UpdateNumber through the event to its listeners. Authored calls are
 * resolved by method name at run time, so a misspelt name shows up only as a logged error.
 */
#include "game/tuning/car_number.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"

namespace {
constexpr const char* LOG = "tuning";
}  // namespace

ENGINE_COMPONENT(CarNumber);
ENGINE_BIND_METHOD(CarNumber, UpdateNumber);

void CarNumber::StringEvent::Invoke(const std::string& text) {
    // A listener may change the authored list (or destroy its own object): walk a snapshot.
    const std::vector<Call> snapshot = calls;
    for (const Call& call : snapshot) {
        // Resolved on each turn of the loop, because an earlier call may have destroyed this
        // target.
        engine::Component* target = call.target.Get();
        if (!target) {
            engine::Log::ErrorFormat(LOG, "The listener of {0} has no target", call.method);
            continue;
        }
        if (!engine::ComponentRegistry::CallMethod(*target, call.method, engine::MethodArgument(text)))
            engine::Log::ErrorFormat(LOG, "{0} on {1} has no bindable method {2}",
                                     target->Type().DisplayName(), target->name(), call.method);
    }
    // Runs even when authored calls failed, since those are only logged.
    listeners.Invoke(text);
}

void CarNumber::UpdateNumber(const std::string& number) { onNumberUpdate.Invoke(number); }
