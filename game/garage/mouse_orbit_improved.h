#pragma once
// A simpler touch-orbit camera for scenes that author it: one finger turns and tilts, two fingers
// pinch the distance (spreading them moves away), and it turns slowly by itself when left alone.
// The distance stays within minDistance..maxDistance, and the first frame of a pinch only takes
// the finger spread, so a pinch never jumps by the distance between where the fingers landed.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"

class MouseOrbitImproved : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float distance = 1.5f;
    float cameraSpeed = 0.5f;
    float xSpeed = 175, ySpeed = 75;
    float pinchSpeed = 0;
    float lastDist = 0, curDist = 0;
    int32_t yMinLimit = 10, yMaxLimit = 80;
    float minDistance = 0.5f, maxDistance = 1.5f;
    float x = 0, y = 0;
    engine::Touch touch;
    bool isManualRotate = false;
    float startTime = 0, endTime = 0;
    float delay = 5;

    template <class F> void Fields(F&& f) {
        f("target", target);
        f("distance", distance);
        f("cameraSpeed", cameraSpeed);
        f("xSpeed", xSpeed);
        f("ySpeed", ySpeed);
        f("pinchSpeed", pinchSpeed);
        f("yMinLimit", yMinLimit);
        f("yMaxLimit", yMaxLimit);
        f("minDistance", minDistance);
        f("maxDistance", maxDistance);
        f("delay", delay);
    }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void ManualMode();
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Camera> cam;
    bool pinching_ = false;
};
