#pragma once
// Component: the base of every scene component.
//
// A component lives on one SceneObject and receives the lifecycle hooks below, all optional
// overrides. The engine only puts a component on the list of a per-frame hook (Update,
// LateUpdate, FixedUpdate, OnGUI, OnPreRender, OnPostRender) when its type overrides that hook,
// so an idle component costs nothing per frame.
//
// Lifecycle (driven by the Runtime):
// - When the object is (or becomes) active: Awake once (first activation), then OnEnable if the
//   component is enabled, component by component, inside the call that made it active.
// - Start once, before the component's first Update (and before any other per-frame hook).
// - Deactivating the object runs OnDisable and stops the routines of its components; disabling
//   one component runs its OnDisable only, its routines go on.
// - Destroy is deferred to the end of the frame; the component reads as gone (Ref false) at once,
//   and OnDisable (if it was enabled) then OnDestroy run at the flush.
//
// Components are copied when an object is instantiated: a component type that should be
// clonable is copy-constructible. The copy constructor here resets the engine-owned state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Runtime;
class Collider;
struct Collision;
class Component;

// The per-frame hooks, each with its own list in the runtime. SceneObject::BroadcastHook
// delivers one of them to an object and everything below it.
enum class Hook : uint8_t { Update, LateUpdate, FixedUpdate, GUI, PreRender, PostRender };
inline constexpr int HOOK_COUNT = 6;
using HookMask = uint32_t;
constexpr HookMask HookBit(Hook hook) { return 1u << static_cast<unsigned>(hook); }

// The contact messages from the physics, each a hook a component type may override. An object
// whose components override none of one is not told it at all.
enum class ContactHook : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
using ContactMask = uint32_t;
constexpr ContactMask ContactBit(ContactHook hook) { return 1u << static_cast<unsigned>(hook); }

// Maps objects of an original tree to their copies while an object is instantiated.
class RefRemap {
public:
    virtual ~RefRemap() = default;
    // The copy of original, or nullptr when original is outside the copied tree.
    virtual Object* CopyOf(const Object* original) const = 0;
};

namespace detail {
// Changes that can change which component a search by type and state finds first: components
// added, enabled, disabled or destroyed; objects activated, deactivated, re-tagged or moved in
// the hierarchy; scenes loaded or kept. A search's cached answer holds while this is unchanged.
inline uint64_t sceneChanges = 0;
inline void NoteSceneChange() { ++sceneChanges; }
// A dense number for each component type, in the order the types are first used.
uint32_t NextComponentTypeId();
}  // namespace detail

// What the engine knows about one component type; one static instance per C++ type.
struct ComponentType {
    std::string name;                  // the registered name ("" until ENGINE_COMPONENT runs)
    uint32_t id = 0;                   // dense, for per-type tables
    const std::type_info* info = nullptr;
    HookMask hooks = 0;                // per-frame hooks the type overrides
    ContactMask contacts = 0;          // contact messages the type overrides
    // A copy of the component for a new object, or nullptr when the type cannot be copied.
    Component* (*clone)(const Component&) = nullptr;
    // Points the Ref fields of a copied component that reach into the original tree at the copy.
    void (*remapRefs)(Component&, const RefRemap&) = nullptr;

    // The registered name, or the C++ name when the type is not registered.
    std::string DisplayName() const;
};

template <class T> const ComponentType& ComponentTypeOf();

class Component : public Object {
public:
    Component() = default;
    // The copy keeps the authored state (fields of the derived type, the enabled flag) and starts
    // with a fresh engine state: no object yet, not awake, not started.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // The object's name (a component has no name of its own).
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    // Runs OnEnable/OnDisable when the component is on an active object.
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and has had its OnEnable.
    bool isActiveAndEnabled() const { return enabledState_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // ---- frame routines, owned by this component ---------------------------------------------
    // The routine has already run to its first wait. It ends when the component is destroyed or
    // its object is deactivated; disabling the component does not stop it. Returns 0 when the
    // routine has already finished or the component is not in a running scene (logged).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // ---- delayed calls of a bindable method by name (ENGINE_BIND_METHOD) ------------------------
    // Seconds are scaled game time; the call runs at the delayed-call point of a frame. Delayed
    // calls go on while the component is disabled or its object inactive (only CancelInvoke or
    // destruction ends them), so a panel can schedule its own re-show while hidden. An unknown
    // method is logged and nothing is scheduled.
    void Invoke(std::string_view method, float delaySeconds);
    // First call after delaySeconds, then every repeatSeconds (at most once per frame; a repeat
    // of 0 or less calls it every frame).
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    const ComponentType& Type() const { return *type_; }
    // The runtime running this component's scene, nullptr while the scene is dormant.
    Runtime* runtime() const;

    // ---- hooks -------------------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts, delivered after the physics step. Trigger and collision events reach disabled
    // components too (so a component can enable itself on contact), never inactive objects.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    virtual void OnGUI() {}

private:
    friend class SceneObject;
    friend class Scene;
    friend class Runtime;
    friend class Transform;
    friend struct ComponentLifecycle;
    friend struct InstantiateAccess;

    void RefreshRunnable() { runnable_ = enabledState_ && started_ && Alive(); }

    SceneObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool runnable_ = false;      // gets per-frame hooks: enabledState_ && started_ && alive
    bool enabledState_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool registered_ = false;    // on the runtime's hook lists
    bool typeListed_ = false;    // on the runtime's lists by type
    // Has had a delayed call scheduled: only then is there a call to cancel when it goes (a scene
    // switch would otherwise search the list of calls once per component).
    bool hadCall_ = false;
    bool destroyQueued_ = false;
    bool deleting_ = false;      // in the batch the destroy flush deletes
};

namespace detail {

// True when T (or a base between T and Component) declares the hook. An overload set that
// cannot be named counts as an override, which only costs an empty call.
#define ENGINE_DETAIL_OVERRIDES(HOOK)                                                         \
    template <class T>                                                                        \
    constexpr bool Overrides##HOOK() {                                                        \
        if constexpr (requires { &T::HOOK; })                                                 \
            return !std::is_same_v<decltype(&T::HOOK), decltype(&Component::HOOK)>;           \
        else                                                                                  \
            return true;                                                                      \
    }
ENGINE_DETAIL_OVERRIDES(Update)
ENGINE_DETAIL_OVERRIDES(LateUpdate)
ENGINE_DETAIL_OVERRIDES(FixedUpdate)
ENGINE_DETAIL_OVERRIDES(OnGUI)
ENGINE_DETAIL_OVERRIDES(OnPreRender)
ENGINE_DETAIL_OVERRIDES(OnPostRender)
ENGINE_DETAIL_OVERRIDES(OnTriggerEnter)
ENGINE_DETAIL_OVERRIDES(OnTriggerStay)
ENGINE_DETAIL_OVERRIDES(OnTriggerExit)
ENGINE_DETAIL_OVERRIDES(OnCollisionEnter)
ENGINE_DETAIL_OVERRIDES(OnCollisionStay)
ENGINE_DETAIL_OVERRIDES(OnCollisionExit)
#undef ENGINE_DETAIL_OVERRIDES

template <class T>
constexpr HookMask HookMaskOf() {
    HookMask mask = 0;
    if (OverridesUpdate<T>()) mask |= HookBit(Hook::Update);
    if (OverridesLateUpdate<T>()) mask |= HookBit(Hook::LateUpdate);
    if (OverridesFixedUpdate<T>()) mask |= HookBit(Hook::FixedUpdate);
    if (OverridesOnGUI<T>()) mask |= HookBit(Hook::GUI);
    if (OverridesOnPreRender<T>()) mask |= HookBit(Hook::PreRender);
    if (OverridesOnPostRender<T>()) mask |= HookBit(Hook::PostRender);
    return mask;
}

template <class T>
constexpr ContactMask ContactMaskOf() {
    ContactMask mask = 0;
    if (OverridesOnTriggerEnter<T>()) mask |= ContactBit(ContactHook::TriggerEnter);
    if (OverridesOnTriggerStay<T>()) mask |= ContactBit(ContactHook::TriggerStay);
    if (OverridesOnTriggerExit<T>()) mask |= ContactBit(ContactHook::TriggerExit);
    if (OverridesOnCollisionEnter<T>()) mask |= ContactBit(ContactHook::CollisionEnter);
    if (OverridesOnCollisionStay<T>()) mask |= ContactBit(ContactHook::CollisionStay);
    if (OverridesOnCollisionExit<T>()) mask |= ContactBit(ContactHook::CollisionExit);
    return mask;
}

// Visits the fields of a record (its Fields list) and re-points every Ref into the copied tree.
// Lists and nested records are walked; every other field is left alone.
struct RefRemapVisitor {
    const RefRemap& remap;

    template <class V>
    void operator()(std::string_view, V& value) const { Visit(value); }

    template <class T>
    void Visit(Ref<T>& ref) const {
        const Object* original = static_cast<const Object*>(ref.Identity());
        if (!original) return;
        if (Object* copy = remap.CopyOf(original)) {
            if (T* typed = dynamic_cast<T*>(copy)) ref = Ref<T>(typed);
        }
    }
    template <class T, class A>
    void Visit(std::vector<T, A>& list) const {
        if constexpr (!std::is_same_v<T, bool>)
            for (auto& item : list) Visit(item);
    }
    template <class T, size_t N>
    void Visit(std::array<T, N>& list) const {
        for (auto& item : list) Visit(item);
    }
    template <class T>
    void Visit(T& record) const {
        if constexpr (requires { record.Fields(*this); }) record.Fields(*this);
    }
};

template <class T>
Component* CloneComponent(const Component& original) {
    if constexpr (std::is_copy_constructible_v<T>) return new T(static_cast<const T&>(original));
    else return nullptr;
}

template <class T>
void RemapComponentRefs(Component& copy, const RefRemap& remap) {
    if constexpr (requires(T& t, RefRemapVisitor& v) { t.Fields(v); }) {
        RefRemapVisitor visitor{remap};
        static_cast<T&>(copy).Fields(visitor);
    }
}

}  // namespace detail

template <class T>
const ComponentType& ComponentTypeOf() {
    static_assert(std::is_base_of_v<Component, T>, "not a component type");
    static ComponentType type = [] {
        ComponentType t;
        t.info = &typeid(T);
        t.id = detail::NextComponentTypeId();
        t.hooks = detail::HookMaskOf<T>();
        t.contacts = detail::ContactMaskOf<T>();
        t.clone = &detail::CloneComponent<T>;
        t.remapRefs = &detail::RemapComponentRefs<T>;
        return t;
    }();
    return type;
}

namespace detail {

// Answers of ComponentIs<T> by ComponentType::id: -1 not asked yet, 0 no, 1 yes. Constant
// initialised (an empty vector), so reading it needs no guard.
template <class T>
inline std::vector<int8_t> componentIsTable{};

template <class T>
[[gnu::noinline]] bool ComponentIsFirstAsk(const Component& c) {
    const uint32_t id = c.Type().id;
    std::vector<int8_t>& known = componentIsTable<T>;
    const bool is = dynamic_cast<const T*>(&c) != nullptr;
    if (id >= known.size()) known.resize(id + 1, -1);
    known[id] = is ? 1 : 0;
    return is;
}

// Whether a component is a T (or of a type derived from T). Every component of one component
// type answers alike, so the answer is found once per type by a dynamic_cast and kept in a table
// by type id; later asks are one array read.
template <class T>
inline bool ComponentIs(const Component& c) {
    if constexpr (std::is_same_v<T, Component>) {
        return true;
    } else {
        const std::vector<int8_t>& known = componentIsTable<T>;
        const uint32_t id = c.Type().id;
        if (id < known.size() && known[id] >= 0) return known[id] != 0;
        return ComponentIsFirstAsk<T>(c);
    }
}

// c as a T once ComponentIs<T>(c) said yes.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);  // an interface beside Component
}

}  // namespace detail

// The name is given once the type registers (component_registry.h).
template <class T>
ComponentType& MutableComponentTypeOf() {
    return const_cast<ComponentType&>(ComponentTypeOf<T>());
}

}  // namespace engine

// The object, transform and collision types complete this header's templates.
#include "engine/core/scene_object.h"
