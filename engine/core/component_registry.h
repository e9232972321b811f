#pragma once
// Component types by name, and their bindable methods.
//
// In a component's .cpp:
//   ENGINE_COMPONENT(GUIGroup)               // "GUIGroup": content can create it by name
//   ENGINE_BIND_METHOD(GUIGroup, Show)       // UI events and delayed calls can call Show by name
//   ENGINE_BIND_METHOD(GUIGroup, SetAlpha)   // one int, float, bool or text argument is allowed
//
// The registered name is the type name without its namespace (ENGINE_COMPONENT(vehicle::CarLights)
// registers "CarLights"); ENGINE_COMPONENT_NAMED gives another one. A bound method must be public
// and callable with no argument or with one int, float, bool or text argument; overloads are fine
// (GUIGroup::Show() and Show(float) under one name), and the call picks the one the argument fits.
// A bound method that returns a Routine is started on the component.
//
// Registration runs in static initialisers, so a registering .cpp must be linked in whole (its
// library linked as a whole archive, or an object library) when nothing else refers to it.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/content_fields.h"
#include "engine/json/json.h"

namespace engine {

// The optional argument of a call by name.
using MethodArgument = std::variant<std::monostate, int, float, bool, std::string>;

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        const ComponentType* type = nullptr;
        // Adds a default-constructed component of the type (nullptr if it has no default).
        Component* (*create)(SceneObject&) = nullptr;
        // True when the component is of this type or derived from it.
        bool (*is)(const Component&) = nullptr;
        // Fills the component's authored fields from content (its Fields list read as JSON);
        // "" on success, else the failing field and what was wrong. nullptr when the type has
        // no Fields list.
        std::string (*readFields)(Component&, const JsonValue&, JsonReadContext*) = nullptr;
    };

    // The first registration of a name is kept; a second one is logged and ignored.
    static void Register(Entry entry);
    static const Entry* Find(std::string_view typeName);

    // Adds a component by type name; an unknown name is logged and gives nullptr.
    static Component* Create(SceneObject& object, std::string_view typeName);
    // The object's first live component of the named type (or derived), or nullptr.
    static Component* GetComponent(const SceneObject& object, std::string_view typeName);

    // ---- bindable methods ------------------------------------------------------------------
    enum class CallOutcome { Called, NotThisType, BadArgument };
    using Invoker = std::function<CallOutcome(Component&, const MethodArgument&)>;
    // matches tells whether a component is of the owner type (or derived from it).
    static void BindMethod(std::string methodName, const std::type_info& owner,
                           bool (*matches)(const Component&), Invoker invoker);

    // True when a method of that name is bound for the component's type or one of its bases.
    static bool HasMethod(const Component& component, std::string_view methodName);
    // Calls a bound method. The component's own type is tried before its bases. An argument of
    // the wrong kind for every overload (text for a float, none for a method that needs one) is
    // logged and gives false; an argument given to a method that takes none is dropped. Returns
    // false when there is no such method (the caller logs what it was trying to do).
    static bool CallMethod(Component& component, std::string_view methodName,
                           const MethodArgument& argument = {});
};

namespace detail {

constexpr std::string_view UnqualifiedName(std::string_view name) {
    size_t colon = name.rfind("::");
    return colon == std::string_view::npos ? name : name.substr(colon + 2);
}

template <class T>
bool RegisterComponent(std::string_view name) {
    MutableComponentTypeOf<T>().name = std::string(name);
    ComponentRegistry::Entry entry;
    entry.name = std::string(name);
    entry.type = &ComponentTypeOf<T>();
    entry.create = [](SceneObject& object) -> Component* {
        if constexpr (std::is_default_constructible_v<T>) return object.AddComponent<T>();
        else return nullptr;
    };
    entry.is = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if constexpr (requires(T& t) { t.Fields([](const char*, auto&) {}); }) {
        entry.readFields = [](Component& c, const JsonValue& value, JsonReadContext* context) {
            return Json::ReadInto(value, static_cast<T&>(c), context);
        };
    }
    ComponentRegistry::Register(std::move(entry));
    return true;
}

template <class T, class L, class... A>
ComponentRegistry::CallOutcome InvokeBound(const L& call, T& self, A&&... args) {
    using R = std::invoke_result_t<const L&, T&, A...>;
    if constexpr (std::is_same_v<R, Routine>) {
        self.StartRoutine(call(self, std::forward<A>(args)...));
    } else {
        call(self, std::forward<A>(args)...);
    }
    return ComponentRegistry::CallOutcome::Called;
}

template <class T, class L>
bool BindMethod(const char* methodName, L call) {
    constexpr bool takesNothing = std::is_invocable_v<const L&, T&>;
    constexpr bool takesInt = std::is_invocable_v<const L&, T&, int>;
    constexpr bool takesFloat = std::is_invocable_v<const L&, T&, float>;
    constexpr bool takesBool = std::is_invocable_v<const L&, T&, bool>;
    constexpr bool takesText = std::is_invocable_v<const L&, T&, const std::string&>;
    static_assert(takesNothing || takesInt || takesFloat || takesBool || takesText,
                  "ENGINE_BIND_METHOD: the method must be public and take nothing or one int, "
                  "float, bool or text argument");
    using Outcome = ComponentRegistry::CallOutcome;
    ComponentRegistry::BindMethod(
        methodName, typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
        [call](Component& component, const MethodArgument& argument) -> Outcome {
            T* self = dynamic_cast<T*>(&component);
            if (!self) return Outcome::NotThisType;
            // No argument, or one the method cannot take while it takes none: call without.
            auto callWithout = [&]() -> Outcome {
                if constexpr (takesNothing) return InvokeBound(call, *self);
                else return Outcome::BadArgument;
            };
            if (std::holds_alternative<int>(argument)) {
                if constexpr (takesInt) return InvokeBound(call, *self, std::get<int>(argument));
                else return callWithout();
            }
            if (std::holds_alternative<float>(argument)) {
                if constexpr (takesFloat) return InvokeBound(call, *self, std::get<float>(argument));
                else return callWithout();
            }
            if (std::holds_alternative<bool>(argument)) {
                if constexpr (takesBool) return InvokeBound(call, *self, std::get<bool>(argument));
                else return callWithout();
            }
            if (std::holds_alternative<std::string>(argument)) {
                if constexpr (takesText) return InvokeBound(call, *self, std::get<std::string>(argument));
                else return callWithout();
            }
            return callWithout();
        });
    return true;
}

}  // namespace detail
}  // namespace engine

#define ENGINE_DETAIL_CONCAT_INNER(a, b) a##b
#define ENGINE_DETAIL_CONCAT(a, b) ENGINE_DETAIL_CONCAT_INNER(a, b)

#define ENGINE_COMPONENT_NAMED(TypeName, Name)                                               \
    static const bool ENGINE_DETAIL_CONCAT(engineComponentRegistered_, __LINE__) =          \
        ::engine::detail::RegisterComponent<TypeName>(Name)

#define ENGINE_COMPONENT(TypeName) \
    ENGINE_COMPONENT_NAMED(TypeName, ::engine::detail::UnqualifiedName(#TypeName))

#define ENGINE_BIND_METHOD(TypeName, MethodName)                                             \
    static const bool ENGINE_DETAIL_CONCAT(engineMethodBound_, __LINE__) =                  \
        ::engine::detail::BindMethod<TypeName>(                                              \
            #MethodName, [](TypeName& self, auto&&... args)                                  \
                             -> decltype(self.MethodName(std::forward<decltype(args)>(args)...)) { \
                return self.MethodName(std::forward<decltype(args)>(args)...);               \
            })
