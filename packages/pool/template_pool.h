#pragma once
// TemplatePool: reuses instances of object templates instead of creating and destroying them.
//
//   engine::SceneObject* wheel = pool::TemplatePool::Get(wheelTemplate, hub->transform());
//   ...
//   pool::TemplatePool::Release(wheel, wheelTemplate);   // kept for the next Get of that template
//
// The pool is process-wide and keyed by template: Get hands out a released instance of the same
// template when one is waiting (reactivated, placed as asked), otherwise it instantiates a new
// one. Release keeps an instance only when the pool issued it for that template; anything else
// is destroyed, so releasing a foreign object can never hand it out later as a copy of the wrong
// template. Waiting instances sit deactivated under a holder object ("TemplatePool") in the
// current scene, so a scene change destroys them with their scene; instances destroyed anywhere
// are dropped from the pool (their handles read false).

#include <cstddef>
#include <memory>

#include "engine/content/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace pool {

class TemplatePool {
public:
    TemplatePool() = delete;

    // An instance of the template at a world position and rotation, below parent (nullptr: a root
    // of the current scene). Its scale is the template's. nullptr only when the template is null
    // or has no root (logged).
    static engine::SceneObject* Get(const engine::SceneObject* templateRoot, engine::Vector3 position,
                                    engine::Quaternion rotation, engine::Transform* parent = nullptr);
    static engine::SceneObject* Get(const std::shared_ptr<engine::ObjectTemplate>& objectTemplate,
                                    engine::Vector3 position, engine::Quaternion rotation,
                                    engine::Transform* parent = nullptr);
    // An instance below parent with the template's local position, rotation and scale (as a root:
    // the template's world pose).
    static engine::SceneObject* Get(const engine::SceneObject* templateRoot, engine::Transform* parent = nullptr);
    static engine::SceneObject* Get(const std::shared_ptr<engine::ObjectTemplate>& objectTemplate,
                                    engine::Transform* parent = nullptr);

    // Gives an instance back. True when it was kept for reuse (the pool issued it for this
    // template); otherwise the object is destroyed and the result is false. Releasing an instance
    // that is already waiting keeps it once. A null object gives false.
    static bool Release(engine::SceneObject* object, const engine::SceneObject* templateRoot);
    static bool Release(engine::SceneObject* object, const std::shared_ptr<engine::ObjectTemplate>& objectTemplate);

    // Whether the pool issued this live object for the template (waiting or in use), so that a
    // caller holding an object of unknown origin can find the template to release it under.
    static bool IsIssued(const engine::SceneObject* object, const engine::SceneObject* templateRoot);

    // Instances of the template waiting for reuse (live ones only).
    static size_t FreeCount(const engine::SceneObject* templateRoot);
    // Instances of the template issued and still alive, waiting or in use.
    static size_t IssuedCount(const engine::SceneObject* templateRoot);

    // Forgets every template and instance (waiting instances are destroyed). Runs on a new launch.
    static void Clear();
};

}  // namespace pool
