/*
 * Picks the main camera and converts between world space and screen pixels. The projection and
 * both screen conversions read the clip planes and field of view through the Safe helpers, so bad
 * field values are replaced before the maths and a picked ray lines up with the drawn picture.
 * main() keeps its answer in function statics, checked against the current runtime and the scene
 * change counter.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

// The negated tests also catch NaN, which fails every comparison, so a bad size gives a square
// aspect of 1.
float Aspect(float width, float height) {
    if (!(width > 0.0f) || !(height > 0.0f)) return 1.0f;
    return width / height;
}

}  // namespace

Camera* Camera::main() {
    // Kept until anything changes that could change the answer (a camera added, enabled or
    // destroyed, an object activated, re-tagged or moved, a scene loaded, another runtime).
    static Runtime* cachedRuntime = nullptr;
    static uint64_t cachedAt = 0;
    static Camera* cached = nullptr;
    Runtime* runtime = Runtime::Current();
    if (!runtime) return nullptr;
    // The runtime and counter decide, not the pointer: a null answer is kept too, so a scene
    // without a main camera isn't searched again until something changes.
    if (runtime == cachedRuntime && cachedAt == detail::sceneChanges) return cached;
    Camera* found = nullptr;
    for (Camera* camera : runtime->ComponentsOfType<Camera>()) {
        if (!camera->Alive() || !camera->gameObject().Alive() || !camera->gameObject().activeInHierarchy()) continue;
        if (!camera->enabled() || !camera->CompareTag(MAIN_CAMERA_TAG)) continue;
        if (!found || runtime->ComesFirst(camera->gameObject(), found->gameObject())) found = camera;
    }
    cachedRuntime = runtime;
    cachedAt = detail::sceneChanges;
    cached = found;
    return found;
}

float Camera::SafeNear() const {
    return std::isfinite(nearClipPlane) && nearClipPlane > 0.001f ? nearClipPlane : 0.001f;
}

float Camera::SafeFar() const {
    const float nearPlane = SafeNear();
    // Keeps far beyond near: near 0.3 with far 0.1 gives 0.3 * 1.001 + 0.01 = 0.3103.
    return std::isfinite(farClipPlane) && farClipPlane > nearPlane * 1.001f ? farClipPlane : nearPlane * 1.001f + 0.01f;
}

float Camera::SafeTanHalfFov() const {
    const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 0.01f, 179.0f) : 60.0f;
    return std::tan(fov * 0.5f * Mathf::Deg2Rad);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::WorldToCamera(t.position(), t.rotation());
}

Matrix4x4 Camera::ProjectionMatrix(float aspect, float farLimit) const {
    const float fov = 2.0f * std::atan(SafeTanHalfFov()) * Mathf::Rad2Deg;
    float farPlane = SafeFar();
    // The outer max stops a tiny limit from pulling the far plane onto or behind the near one.
    if (farLimit > 0.0f && std::isfinite(farLimit)) farPlane = std::max(std::min(farPlane, farLimit), SafeNear() * 1.001f + 0.01f);
    return Matrix4x4::Perspective(fov, aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f, SafeNear(), farPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, float screenWidth, float screenHeight) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    // A point in the camera's own plane has no projection; nudge it just in front (or behind) so
    // the result stays finite and keeps its side.
    float depthAlong = view.z;
    if (std::fabs(depthAlong) < 1e-6f) depthAlong = std::signbit(depthAlong) ? -1e-6f : 1e-6f;
    const float tanHalf = SafeTanHalfFov();
    const float aspect = Aspect(screenWidth, screenHeight);
    const float ndcX = view.x / (depthAlong * tanHalf * aspect);
    const float ndcY = view.y / (depthAlong * tanHalf);
    // Maps -1..1 to pixels: ndcX 0.5 on an 800 pixel wide screen gives 600. The depth returned is
    // the true view.z, not the nudged one.
    return {(ndcX + 1.0f) * 0.5f * screenWidth, (ndcY + 1.0f) * 0.5f * screenHeight, view.z};
}

Ray Camera::ScreenPointToRay(Vector2 screen, float screenWidth, float screenHeight) const {
    const float w = screenWidth > 0.0f ? screenWidth : 1.0f;
    const float h = screenHeight > 0.0f ? screenHeight : 1.0f;
    const float tanHalf = SafeTanHalfFov();
    const Vector3 viewDir{(2.0f * screen.x / w - 1.0f) * tanHalf * Aspect(screenWidth, screenHeight),
                          (2.0f * screen.y / h - 1.0f) * tanHalf, 1.0f};
    const Transform& t = transform();
    const Vector3 dir = t.rotation() * viewDir;
    // dir has a forward part of 1 and isn't normalised here, so scaling it by the near distance
    // lands on the near plane even towards the corners.
    return Ray(t.position() + dir * SafeNear(), dir);
}

}  // namespace engine

#include "engine/core/component_registry.h"

namespace engine {
Camera::~Camera() = default;
ENGINE_COMPONENT(Camera);
}  // namespace engine
