/*
 * Turns an authored listener into a method call. Call resolves the target object, chooses between
 * the authored argument and the event's value, finds the component by name, and tries methods
 * taking a pointer event before ordinary bindable ones. Pointer methods sit in a table keyed by
 * method name, which Bind fills. The JSON functions convert the argument between content and its
 * variant.
 */
#include "engine/ui/ui_event.h"

#include <map>

#include "engine/core/log.h"

namespace engine {
namespace {
constexpr const char* LOG = "ui";

struct PointerMethod {
    PointerMethods::Matches matches;
    PointerMethods::Invoker invoker;
};

// Built on first use, because ENGINE_BIND_POINTER_METHOD binds during static initialisation, when
// a plain global here might not be constructed yet. std::less<> lets find take a string_view
// without making a string.
std::map<std::string, std::vector<PointerMethod>, std::less<>>& PointerTable() {
    static std::map<std::string, std::vector<PointerMethod>, std::less<>> table;
    return table;
}

const PointerMethod* FindPointerMethod(const Component& component, std::string_view name) {
    auto& table = PointerTable();
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    // Several types can bind the same name. The matcher made by BindPointerMethod is a
    // dynamic_cast, so a binding for a base class also serves derived ones, and the earliest
    // matching binding wins. The pointer returned aims into the vector: a later Bind of that name
    // can invalidate it.
    for (const PointerMethod& m : it->second)
        if (m.matches(component)) return &m;
    return nullptr;
}

}  // namespace

void JsonField<MethodArgument>::Write(JsonWriter& writer, const MethodArgument& argument) {
    if (std::holds_alternative<std::monostate>(argument)) {
        writer.Null();
        return;
    }
    // The key records the kind, so a float 2 comes back as a float and not an int.
    writer.StartObject();
    if (auto* i = std::get_if<int>(&argument)) {
        writer.Key("int");
        writer.Int(*i);
    } else if (auto* f = std::get_if<float>(&argument)) {
        writer.Key("float");
        writer.Float(*f);
    } else if (auto* b = std::get_if<bool>(&argument)) {
        writer.Key("bool");
        writer.Bool(*b);
    } else if (auto* s = std::get_if<std::string>(&argument)) {
        writer.Key("string");
        writer.String(*s);
    }
    writer.EndObject();
}

// Returns an empty string on success, else the error text. The argument is assigned only after its
// value has parsed, so a failed read leaves it as it was.
std::string JsonField<MethodArgument>::Read(const JsonValue& value, MethodArgument& argument, JsonReadContext*) {
    if (value.IsNull()) {
        argument = std::monostate{};
        return {};
    }
    const char* expected = "expected null or one of {\"int\": n}, {\"float\": x}, {\"bool\": b}, {\"string\": s}";
    // Exactly one member is required, which makes Members()[0] valid and rejects an object naming
    // two kinds.
    if (!value.IsObject() || value.Size() != 1) return expected;
    const JsonMember& member = value.Members()[0];
    detail::JsonReadFailure fail;
    if (member.name == "int") {
        int i = 0;
        if (!detail::JsonReadValue(member.value, i, nullptr, fail)) return "int: " + fail.message;
        argument = i;
    } else if (member.name == "float") {
        float f = 0;
        if (!detail::JsonReadValue(member.value, f, nullptr, fail)) return "float: " + fail.message;
        argument = f;
    } else if (member.name == "bool") {
        bool b = false;
        if (!detail::JsonReadValue(member.value, b, nullptr, fail)) return "bool: " + fail.message;
        argument = b;
    } else if (member.name == "string") {
        std::string s;
        if (!detail::JsonReadValue(member.value, s, nullptr, fail)) return "string: " + fail.message;
        argument = std::move(s);
    } else {
        return expected;
    }
    return {};
}

bool UiListener::Call(const MethodArgument& eventValue, PointerEventData* data, std::string_view owner) const {
    SceneObject* object = target.Get();
    if (!object) {
        Log::ErrorFormat(LOG, "Listener of {0}: the target object of {1} is missing", owner, method);
        return false;
    }
    // The authored argument wins: a toggle event carrying true still passes false when content
    // says {"bool": false}.
    const MethodArgument& arg = std::holds_alternative<std::monostate>(argument) ? eventValue : argument;
    if (component.empty()) {
        // The event's own bool serves too, so a toggle can show and hide an object with no
        // authored argument. Any other kind ends in the error below.
        if (method == "SetActive" && std::holds_alternative<bool>(arg)) {
            object->SetActive(std::get<bool>(arg));
            return true;
        }
        Log::ErrorFormat(LOG, "Listener of {0}: {1} is not a method of object {2} (name a component)", owner,
                         method, object->name());
        return false;
    }
    Component* c = ComponentRegistry::GetComponent(*object, component);
    if (!c) {
        Log::ErrorFormat(LOG, "Listener of {0}: object {1} has no component {2}", owner, object->name(), component);
        return false;
    }
    // The pointer event replaces arg here. UiEvent passes null data, so its listeners go on to the
    // ordinary methods.
    if (data && FindPointerMethod(*c, method)) return PointerMethods::Call(*c, method, *data);
    if (!ComponentRegistry::HasMethod(*c, method)) {
        Log::ErrorFormat(LOG, "Listener of {0}: {1} on {2} has no bindable method {3}", owner, component,
                         object->name(), method);
        return false;
    }
    // CallMethod logs an argument that fits no overload.
    return ComponentRegistry::CallMethod(*c, method, arg);
}

void PointerMethods::Bind(std::string name, Matches matches, Invoker invoker) {
    // Appends without looking for duplicates; for a repeated name and type the first binding stays
    // in use.
    PointerTable()[std::move(name)].push_back({matches, std::move(invoker)});
}

bool PointerMethods::Has(const Component& component, std::string_view name) {
    return FindPointerMethod(component, name) != nullptr;
}

bool PointerMethods::Call(Component& component, std::string_view name, PointerEventData& data) {
    const PointerMethod* m = FindPointerMethod(component, name);
    if (!m) return false;
    m->invoker(component, data);
    return true;
}

}  // namespace engine
