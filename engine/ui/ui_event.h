#pragma once
// UiEvent: the event of a UI control (a button's click, a slider's new value). It calls two kinds
// of listener, the authored ones first:
//
// - authored listeners (UiListener), read from content with the control's fields:
//     "onClick": [{"target": {"ref": "shopPanel"}, "component": "GUIGroup", "method": "Show"},
//                 {"target": {"ref": "menu"}, "component": "SceneActions", "method": "LoadScene",
//                  "argument": {"int": 2}},
//                 {"target": {"ref": "badge"}, "method": "SetActive", "argument": {"bool": false}}]
//   Each names an object, a registered component type on it and a method bound with
//   ENGINE_BIND_METHOD (or ENGINE_BIND_POINTER_METHOD below). With no component the method is
//   one of the object's own: "SetActive" (bool). The argument is {"int"|"float"|"bool"|"string":
//   value}; without one, the event's own value (a slider's float, a toggle's bool, a field's
//   text) is passed when the method takes it. A missing target, component or method is logged
//   and the other listeners still run.
// - code listeners: Add(function), Remove(id), RemoveAllListeners(). Removing all listeners
//   leaves the authored ones in place: they belong to the content.
//
// Copies (instantiated objects) keep the authored listeners, their targets re-pointed into the
// copy, and start without code listeners.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/json/json.h"
#include "engine/ui/pointer_events.h"

namespace engine {

// The optional argument in content: null, or an object with one member naming its kind.
template <>
struct JsonField<MethodArgument> {
    static void Write(JsonWriter& writer, const MethodArgument& argument);
    static std::string Read(const JsonValue& value, MethodArgument& argument, JsonReadContext* context);
};

struct UiListener {
    Ref<SceneObject> target;
    std::string component;  // registered type name; "" for a method of the object itself
    std::string method;
    MethodArgument argument;  // none: pass the event's value

    template <class F> void Fields(F&& f) {
        f("target", target);
        f("component", component);
        f("method", method);
        f("argument", argument);
    }

    // Calls the method; false (logged, naming owner) when the target, component or method is
    // missing or the argument does not fit. data is passed to pointer methods.
    bool Call(const MethodArgument& eventValue, PointerEventData* data, std::string_view owner) const;
};

namespace detail {
template <class T>
MethodArgument ToMethodArgument(const T& value) {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                  std::is_same_v<T, std::string>)
        return MethodArgument(value);
    else
        return MethodArgument();
}
}  // namespace detail

template <class... Args>
class UiEvent {
    static_assert(sizeof...(Args) <= 1, "a UI event carries at most one value");

public:
    std::vector<UiListener> persistent;  // authored listeners

    ListenerId Add(std::function<void(Args...)> listener) { return runtime_.Add(std::move(listener)); }
    void Remove(ListenerId id) { runtime_.Remove(id); }
    void RemoveAllListeners() { runtime_.Clear(); }
    // Code listeners (the authored ones are in persistent).
    size_t Count() const { return runtime_.Count(); }

    void Invoke(Args... args) { InvokeFor("a UI event", args...); }
    // owner names the control in log lines.
    void InvokeFor(std::string_view owner, Args... args) {
        MethodArgument value;
        if constexpr (sizeof...(Args) == 1) value = detail::ToMethodArgument(args...);
        // A snapshot: a listener may change the list (or destroy the control) while it runs.
        const std::vector<UiListener> authored = persistent;
        for (const UiListener& listener : authored) listener.Call(value, nullptr, owner);
        runtime_.Invoke(args...);
    }

private:
    Event<Args...> runtime_;
};

// ---- methods that take the pointer event --------------------------------------------------------
// ENGINE_BIND_POINTER_METHOD(GarageTuningUI, OnDrag) lets authored listeners of pointer events
// (EventTrigger) call a public method taking PointerEventData&.
class PointerMethods {
public:
    using Matches = bool (*)(const Component&);
    using Invoker = std::function<void(Component&, PointerEventData&)>;
    static void Bind(std::string name, Matches matches, Invoker invoker);
    static bool Has(const Component& component, std::string_view name);
    // False when no pointer method of that name is bound for the component's type.
    static bool Call(Component& component, std::string_view name, PointerEventData& data);
};

namespace detail {
template <class T, class L>
bool BindPointerMethod(const char* name, L call) {
    PointerMethods::Bind(
        name, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
        [call](Component& c, PointerEventData& data) { call(static_cast<T&>(c), data); });
    return true;
}
}  // namespace detail

}  // namespace engine

#define ENGINE_BIND_POINTER_METHOD(TypeName, MethodName)                                       \
    static const bool ENGINE_DETAIL_CONCAT(enginePointerMethodBound_, __LINE__) =             \
        ::engine::detail::BindPointerMethod<TypeName>(                                         \
            #MethodName, [](TypeName& self, ::engine::PointerEventData& data) { self.MethodName(data); })
