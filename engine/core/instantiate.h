#pragma once
// Instantiate: copies an object with everything below it (an object of the scene, or a template
// object kept in a scene that does not run).
//
// Each component is copied with its copy constructor; then every Ref field (in the type's Fields
// list, lists and nested records included) that points into the original tree is pointed at the
// matching object or component of the copy, while references to anything outside stay as they
// are. A component type without a Fields list is copied as it is. The copy's Awake and OnEnable
// run (if it is active) once the whole tree is built and its references are remapped.
//
// The copy keeps the original's name. It goes below parent (in the parent's scene), or into the
// current runtime's scene (the original's own scene when no runtime runs).

#include <type_traits>

#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

// Without a position: with no parent the copy takes the original's world position and rotation;
// below a parent it keeps the original's local values, or its world values when
// instantiateInWorldSpace.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                         bool instantiateInWorldSpace = false);
// The copy at a world position and rotation.
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);

namespace detail {
// The copy of one object of the original tree, nullptr when not copied.
Object* InstantiateTree(const SceneObject& original, Transform* parent, const Vector3* position,
                        const Quaternion* rotation, bool worldSpace, const Object* wanted);
}  // namespace detail

// Copies the component's object and gives the copy's matching component.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool instantiateInWorldSpace = false) {
    return dynamic_cast<T*>(detail::InstantiateTree(original.gameObject(), parent, nullptr, nullptr,
                                                    instantiateInWorldSpace, &original));
}
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    return dynamic_cast<T*>(
        detail::InstantiateTree(original.gameObject(), parent, &position, &rotation, true, &original));
}

}  // namespace engine
