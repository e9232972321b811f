#pragma once
// Scene: owns a set of scene objects, with a name and a build index.
//
// A scene runs once a Runtime takes it (Runtime::LoadScene): from then on its objects get their
// lifecycle hooks. Until then it is dormant: objects can be built in it (a loading scene, or a
// holder of object templates to instantiate from), and none of their hooks run. When a dormant
// scene is taken by a runtime, Awake and OnEnable run for its active objects, roots in order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Runtime;

class Scene {
public:
    explicit Scene(std::string name = "", int buildIndex = -1);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Deletes the objects without hooks; a runtime tears a running scene down before that.
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // The runtime running this scene, or nullptr while dormant.
    Runtime* runtime() const { return runtime_; }

    // A new active object with only its Transform. With a parent it goes below it (in the
    // parent's scene), at the parent's origin.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);

    // Root objects in order.
    const std::vector<SceneObject*>& RootObjects() const { return roots_; }
    // Objects alive in the scene (all depths).
    size_t ObjectCount() const;

    // An active object by name, or by a path from a root ("Canvas/Menu/Play") when the text has a
    // '/'. A leading '/' means the path must start at a root (as without it). nullptr if none.
    SceneObject* Find(std::string_view nameOrPath) const;
    // The first active object with the tag, in hierarchy order.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;

    // Components of type T (or derived) on the scene's objects, in hierarchy order. Only on
    // active objects unless includeInactive; a disabled component is found all the same (being
    // found by type does not depend on the enabled flag).
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Every live object depth first, roots in order; the visitor returns false to stop. The roots
    // are those of the moment the visit starts, even if the visitor adds, moves or destroys some.
    void VisitObjects(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const;

private:
    friend class SceneObject;
    friend class Transform;
    friend class Runtime;
    friend struct ComponentLifecycle;
    friend struct InstantiateAccess;

    // A visit in progress. The roots are walked in place; a change to them during the visit first
    // gives every visit in progress a copy of the list as it was, which it walks from then on.
    struct RootsVisit {
        RootsVisit* outer = nullptr;
        std::vector<SceneObject*> snapshot;
        bool snapshotTaken = false;
    };

    SceneObject* NewObject(std::string name);
    void AddRoot(SceneObject* object) {
        BeforeRootsChange();
        roots_.push_back(object);
    }
    void RemoveRoot(SceneObject* object);
    // Removes every root whose deleting flag is set, in one pass (a scene switch removes them all).
    void RemoveDeletingRoots();
    // Call before anything changes roots_.
    void BeforeRootsChange() const;
    // Hands an object (not its children) to another scene.
    void MoveObjectTo(SceneObject* object, Scene& target);
    // Removes and deletes one object of this scene (its links are already cut).
    void DeleteObject(SceneObject* object);

    std::string name_;
    int buildIndex_ = -1;
    Runtime* runtime_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // any order; sceneIndex_ points here
    std::vector<SceneObject*> roots_;
    mutable RootsVisit* visits_ = nullptr;  // innermost first
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    VisitObjects(includeInactive, [&](SceneObject& o) {
        found = o.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    VisitObjects(includeInactive, [&](SceneObject& o) {
        for (T* c : o.GetComponents<T>()) found.push_back(c);
        return true;
    });
    return found;
}

}  // namespace engine
