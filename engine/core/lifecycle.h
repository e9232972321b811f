#pragma once
// Engine-internal: the lifecycle steps shared by objects, transforms, scenes and the runtime.

#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

struct ComponentLifecycle {
    // Brings one component in line with its object: Awake on the first activation, then
    // OnEnable or OnDisable when its enabled state has to change. Safe to call again at any time.
    static void Sync(Component& component);
    // The object's active flag or its parent changed: recomputes activeInHierarchy below it and
    // runs the hooks of the objects whose state changed (OnDisable and stopped routines for those
    // that went inactive, Awake/OnEnable for those that became active).
    static void RefreshActive(SceneObject& top);
    // Puts the components of a subtree on its runtime's hook lists and wakes the active objects
    // (a dormant tree entering a running scene).
    static void Wake(SceneObject& top);
    // Marks an object, everything below it and all their components dead (Refs false), stops
    // their routines and delayed calls.
    static void MarkTreeDead(SceneObject& top);
    static void MarkComponentDead(Component& component);
    // Pre-order list of a subtree, everything included.
    static void CollectTree(SceneObject& top, std::vector<SceneObject*>& out);
    // Destroy in a scene that does not run: no hook ever ran there, so the object (with its
    // subtree) or the component is deleted at once.
    static void DeleteDormantTree(SceneObject& top);
    static void DeleteDormantComponent(Component& component);
    // Sets activeInHierarchy below object from its parent's state, listing what changed.
    static void Recompute(SceneObject& object, bool parentActive, std::vector<SceneObject*>& became,
                          std::vector<SceneObject*>& lost);
};

}  // namespace engine
