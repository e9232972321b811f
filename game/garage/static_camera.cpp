/*
 * Finds an active camera of the scene and keeps a handle to it between calls. Every accessor
 * reaches Refresh, directly or through Transform, so each call checks the handle again and may
 * replace it.
 */
#include "game/garage/static_camera.h"

#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace {

struct Cache {
    engine::Ref<engine::Camera> cam;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

engine::Camera* Refresh() {
    Cache& cache = TheCache();
    // A cached camera that is still active is kept even if another has become the main one;
    // deactivating it is what moves the cache on.
    if (cache.cam && cache.cam->gameObject().activeInHierarchy()) return cache.cam.Get();
    engine::Camera* found = engine::Camera::main();
    if (!found || !found->gameObject().activeInHierarchy()) found = engine::FindObjectOfType<engine::Camera>();
    cache.cam = found ? engine::Ref<engine::Camera>(found) : engine::Ref<engine::Camera>();
    return found;
}

}  // namespace

engine::SceneObject* StaticCamera::Object() {
    engine::Camera* cam = Refresh();
    return cam ? &cam->gameObject() : nullptr;
}

engine::Camera* StaticCamera::Camera() { return Refresh(); }

engine::Transform* StaticCamera::Transform() {
    engine::Camera* cam = Refresh();
    return cam ? &cam->transform() : nullptr;
}

engine::Vector3 StaticCamera::Position() {
    engine::Transform* t = Transform();
    return t ? t->position() : engine::Vector3{};
}

engine::Quaternion StaticCamera::Rotation() {
    engine::Transform* t = Transform();
    return t ? t->rotation() : engine::Quaternion::Identity();
}

float StaticCamera::DistanceFromCamera(engine::Vector3 origin) {
    engine::Transform* t = Transform();
    // With this value a test such as "nearer than 50" fails when there is no camera.
    if (!t) return std::numeric_limits<float>::max();
    return (t->position() - origin).Magnitude();
}
