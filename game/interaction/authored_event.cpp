/*
 * Turns calls authored as data into method calls by name through the component registry, then
 * raises the listeners added by code. A call whose target or method is missing is logged and
 * skipped, so the entries after it still run.
 */
#include "game/interaction/authored_event.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"

namespace {
constexpr const char* LOG = "interaction";
}  // namespace

void AuthoredCall::Call(std::string_view where) const {
    engine::Component* component = target.Get();
    if (!component) {
        engine::Log::ErrorFormat(LOG, "{0}: the target of {1} is missing", where, method);
        return;
    }
    if (!engine::ComponentRegistry::HasMethod(*component, method)) {
        engine::Log::ErrorFormat(LOG, "{0}: {1} has no method {2}", where, component->Type().DisplayName(),
                                 method);
        return;
    }
    engine::MethodArgument argument;
    // Only the field that argumentKind selects is read: with kind 2 and floatArgument 0.5 the
    // method gets 0.5, whatever intArgument holds. None leaves the argument empty.
    switch (argumentKind) {
        case ArgumentKind::None: break;
        case ArgumentKind::Int: argument = static_cast<int>(intArgument); break;
        case ArgumentKind::Float: argument = floatArgument; break;
        case ArgumentKind::Bool: argument = boolArgument; break;
        case ArgumentKind::Text: argument = textArgument; break;
    }
    // An argument the method cannot take is reported by the registry.
    engine::ComponentRegistry::CallMethod(*component, method, argument);
}

void AuthoredEvent::Invoke(std::string_view where) {
    // A call may destroy or rebuild things: walk a copy of the authored list.
    const std::vector<AuthoredCall> snapshot = calls;
    // Each target is resolved at its turn, so one destroyed by an earlier call is logged as
    // missing.
    for (const AuthoredCall& call : snapshot) call.Call(where);
    listeners.Invoke();
}
