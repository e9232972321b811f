#pragma once
// SceneObject: a named object of a scene with a tag, a layer, an active flag, a Transform (always)
// and components. A Scene owns its objects; their addresses are stable for their whole life.
//
//   engine::SceneObject* car = scene.CreateObject("Car");
//   auto* controller = car->AddComponent<TuningController>();   // Awake + OnEnable run here
//   car->SetActive(false);                                      // OnDisable, routines stop
//
// Finding components: GetComponent<T> matches T and every type derived from it. The "in
// children" look-ups start at this object and walk depth first in child order; they skip
// inactive objects unless includeInactive is set. Components and objects marked for destruction
// are never found.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class Runtime;

class SceneObject final : public Object {
public:
    SceneObject(const SceneObject&) = delete;
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // "Untagged" until set.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) {
        tag_ = std::move(tag);
        detail::NoteSceneChange();
    }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // 0..31; an index outside that range is refused (logged).
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (first time) and OnEnable of the components of this object and of
    // the children it makes active; deactivating runs their OnDisable and stops their routines.
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    // Adds a component; on an active object in a running scene its Awake and OnEnable run before
    // this returns. A Transform cannot be added twice: the existing one is returned.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its parents up to the root.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Every component still alive, the Transform first.
    std::vector<Component*> Components() const;
    size_t ComponentCount() const { return components_.size(); }

    // This object and every object below it, depth first in child order (pre-order). The visitor
    // returns false to stop the walk. Objects marked for destruction are skipped with their
    // subtree; inactive ones too unless includeInactive.
    void VisitTree(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const;
    // The parent's object, or nullptr for a root.
    SceneObject* parentObject() const;

    // ---- hook delivery for the layers above ------------------------------------------------
    // Delivers a per-frame hook to the live, started components of this object and everything
    // below it (used to keep effects running on unscaled time while the game is paused).
    // Components are collected first, so a hook may add or destroy objects safely.
    void BroadcastHook(Hook hook);
    // Contacts (from the physics layer) to every component of this object that is alive, on an
    // active object; disabled components included. Only components whose type overrides the
    // hook are called (the others would do nothing).
    void SendTriggerEnter(Collider& other);
    void SendTriggerStay(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(const Collision& collision);
    void SendCollisionStay(const Collision& collision);
    void SendCollisionExit(const Collision& collision);
    // Visibility (from the renderer) to the enabled components of this object.
    void SendBecameVisible(bool visible);
    // Whether a component of this object (alive or not yet flushed) overrides the contact hook:
    // when none does, the message need not be made.
    bool HasContactListener(ContactHook hook) const { return (contactHooks_ & ContactBit(hook)) != 0; }

private:
    friend class Scene;
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend struct ComponentLifecycle;
    friend struct InstantiateAccess;

    SceneObject(Scene& scene, std::string name);

    // Takes ownership, sets the engine state and runs the lifecycle the object's state asks for.
    Component* Attach(Component* component, const ComponentType& type);
    template <class T> T* FindOwn() const;
    // Works contactHooks_ out again after components left the list.
    void RefreshContactHooks();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool deleting_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;  // also components_[0]
    std::vector<std::unique_ptr<Component>> components_;
    size_t sceneIndex_ = 0;           // position in the scene's object list
    ContactMask contactHooks_ = 0;    // the contact hooks the types of components_ override
};

// ---- templates ------------------------------------------------------------------------------

template <class T>
T* SceneObject::FindOwn() const {
    for (const auto& c : components_)
        if (c->Alive() && detail::ComponentIs<T>(*c)) return detail::ComponentAs<T>(c.get());
    return nullptr;
}

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    if constexpr (std::is_same_v<T, Transform>) {
        return transform_;
    } else {
        return static_cast<T*>(Attach(new T(std::forward<Args>(args)...), ComponentTypeOf<T>()));
    }
}

template <class T>
T* SceneObject::GetComponent() const {
    return FindOwn<T>();
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
        if (c->Alive() && detail::ComponentIs<T>(*c)) found.push_back(detail::ComponentAs<T>(c.get()));
    return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitTree(includeInactive, [&](SceneObject& o) {
        found = o.FindOwn<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitTree(includeInactive, [&](SceneObject& o) {
        for (T* c : o.GetComponents<T>()) found.push_back(c);
        return true;
    });
    return found;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->parentObject()) {
        if (!o->Alive()) continue;
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (T* c = o->FindOwn<T>()) return c;
    }
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

#include "engine/core/collision.h"
#include "engine/core/transform.h"
