/*
 * Keeps two program-wide tables, component types by registered name and bound methods by method
 * name, and serves lookup, creation and calls by name from them. Create and GetComponent resolve a
 * type through Find; CallMethod tries the bindings of a name in order until one reports that it
 * made the call. HasMethod asks only whether a binding matches the component, so its yes does not
 * promise that a given argument will be accepted.
 */
#include "engine/core/component_registry.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
constexpr const char* LOG = "core";

// One binding of a method name: owner is compared with the component's exact type to order the
// calls, while matches answers whether the binding applies at all.
struct BoundMethod {
    const std::type_info* owner;
    bool (*matches)(const Component&);
    ComponentRegistry::Invoker invoker;
};

struct Tables {
    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, ComponentRegistry::Entry, std::less<>> types;
    std::map<std::string, std::vector<BoundMethod>, std::less<>> methods;
};

Tables& GetTables() {
    static Tables tables;  // filled by static initialisers, so built on first use
    return tables;
}

}  // namespace

void ComponentRegistry::Register(Entry entry) {
    auto& types = GetTables().types;
    if (types.count(entry.name)) {
        Log::ErrorFormat(LOG, "Component type {0} is registered twice; the first registration is kept",
                         entry.name);
        return;
    }
    // The key needs a string of its own, because the entry moved in beside it keeps its name.
    std::string name = entry.name;
    types.emplace(std::move(name), std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view typeName) {
    auto& types = GetTables().types;
    auto it = types.find(typeName);
    return it == types.end() ? nullptr : &it->second;
}

Component* ComponentRegistry::Create(SceneObject& object, std::string_view typeName) {
    const Entry* entry = Find(typeName);
    if (!entry) {
        Log::ErrorFormat(LOG, "Unknown component type {0} on {1}", typeName, object.name());
        return nullptr;
    }
    Component* created = entry->create(object);
    if (!created)
        Log::ErrorFormat(LOG, "Component type {0} cannot be created without arguments (on {1})", typeName,
                         object.name());
    return created;
}

Component* ComponentRegistry::GetComponent(const SceneObject& object, std::string_view typeName) {
    const Entry* entry = Find(typeName);
    // An unknown type name is a quiet miss here, whereas Create logs it.
    if (!entry) return nullptr;
    for (Component* c : object.Components())
        if (entry->is(*c)) return c;
    return nullptr;
}

void ComponentRegistry::BindMethod(std::string methodName, const std::type_info& owner,
                                   bool (*matches)(const Component&), Invoker invoker) {
    GetTables().methods[std::move(methodName)].push_back({&owner, matches, std::move(invoker)});
}

namespace {

// The bindings of a name in call order: those of the component's own type first.
std::vector<const BoundMethod*> Candidates(const Component& component, std::string_view methodName) {
    std::vector<const BoundMethod*> out;
    auto& methods = GetTables().methods;
    auto it = methods.find(methodName);
    if (it == methods.end()) return out;
    for (const BoundMethod& m : it->second)
        if (*m.owner == typeid(component)) out.push_back(&m);
    for (const BoundMethod& m : it->second)
        if (*m.owner != typeid(component)) out.push_back(&m);
    return out;
}

}  // namespace

bool ComponentRegistry::HasMethod(const Component& component, std::string_view methodName) {
    auto& methods = GetTables().methods;
    auto it = methods.find(methodName);
    if (it == methods.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const BoundMethod& m) { return m.matches(component); });
}

bool ComponentRegistry::CallMethod(Component& component, std::string_view methodName,
                                   const MethodArgument& argument) {
    // Remembered rather than logged at once, since a later candidate may still take the argument.
    bool badArgument = false;
    for (const BoundMethod* m : Candidates(component, methodName)) {
        switch (m->invoker(component, argument)) {
            case CallOutcome::Called: return true;
            case CallOutcome::BadArgument: badArgument = true; break;
            case CallOutcome::NotThisType: break;
        }
    }
    // A name with no fitting binding returns false without a log; only a refused argument is
    // reported.
    if (badArgument)
        Log::ErrorFormat(LOG, "Method {0} of {1} cannot take the given argument", methodName,
                         component.Type().DisplayName());
    return false;
}

}  // namespace engine
