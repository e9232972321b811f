#pragma once
// Cached access to the scene's camera. Every accessor first checks the cache: it holds while the
// cached camera and its object exist and the object is active; otherwise the first camera of the
// scene is taken (the one tagged MainCamera when there is one), or the cache is cleared.

#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"

class StaticCamera {
public:
    StaticCamera() = delete;

    static engine::SceneObject* Object();
    static engine::Camera* Camera();
    static engine::Transform* Transform();
    // The zero vector / the identity without a camera.
    static engine::Vector3 Position();
    static engine::Quaternion Rotation();
    // The largest finite float without a camera.
    static float DistanceFromCamera(engine::Vector3 origin);
};
