#pragma once
// AuthoredEvent: an event without arguments whose listeners are partly authored in content (a
// component and the name of one of its bindable methods, with an optional argument) and partly
// added by code.
//
// Content:
//   "onInteract": {"calls": [{"target": {"ref": "hood", "component": "GUIGroup"}, "method": "Show"},
//                            {"target": {"ref": "lamp", "component": "Blinker"}, "method": "SetRate",
//                             "argumentKind": 2, "floatArgument": 0.5}]}

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

struct AuthoredCall {
    // Stored as integers in content: never renumber.
    enum class ArgumentKind : int32_t { None = 0, Int = 1, Float = 2, Bool = 3, Text = 4 };

    engine::Ref<engine::Component> target;
    std::string method;
    ArgumentKind argumentKind = ArgumentKind::None;
    int32_t intArgument = 0;
    float floatArgument = 0.0f;
    bool boolArgument = false;
    std::string textArgument;

    template <class F> void Fields(F&& f) {
        f("target", target);
        f("method", method);
        f("argumentKind", argumentKind);
        f("intArgument", intArgument);
        f("floatArgument", floatArgument);
        f("boolArgument", boolArgument);
        f("textArgument", textArgument);
    }

    // Calls the method; a missing target or method is logged (where names the event's owner).
    void Call(std::string_view where) const;
};

class AuthoredEvent {
public:
    std::vector<AuthoredCall> calls;  // authored listeners, called first, in order
    engine::Event<> listeners;        // listeners added by code (not copied with the event)

    template <class F> void Fields(F&& f) { f("calls", calls); }

    void Invoke(std::string_view where);
};
