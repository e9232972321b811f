#pragma once
// Announces number-plate changes to whatever shows the plate (a plate text, a plate texture).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

class CarNumber : public engine::Component {
public:
    // An event with one text argument. Authored listeners name a target component and one of
    // its bindable methods, which is called with the text; code adds listeners to `listeners`.
    class StringEvent {
    public:
        struct Call {
            engine::Ref<engine::Component> target;  // {"ref": "id", "component": "Type"}
            std::string method;                     // a method bound with ENGINE_BIND_METHOD

            template <class F> void Fields(F&& f) {
                f("target", target);
                f("method", method);
            }
        };

        std::vector<Call> calls;               // authored
        engine::Event<std::string> listeners;  // added by code; a copy starts without them

        template <class F> void Fields(F&& f) { f("calls", calls); }

        // The authored calls in order, then the code listeners. A call whose target is gone or
        // has no such method is logged and skipped; the others still run.
        void Invoke(const std::string& text);
    };

    StringEvent onNumberUpdate;

    template <class F> void Fields(F&& f) { f("onNumberUpdate", onNumberUpdate); }

    // Raises onNumberUpdate with the plate text.
    void UpdateNumber(const std::string& number);
};
