#pragma once
// The garage camera. CarServiceCamera orbits a point on the car at a set distance, eases to new
// angles, turns slowly by itself when left alone and can be dragged. Each tuning category frames
// the car its own way: CarServiceCameraSettings records, kept by CameraPositions beside the
// camera and keyed by CategoryType.
//
// Angles are degrees. The turn (y) is kept within one turn of zero: turning by itself wraps the
// wanted and the present turn together, and a new wanted angle is taken as the equivalent
// nearest the present one, so the camera never whirls round several times to catch up.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/ui/pointer_events.h"
#include "game/tuning/category_type.h"

struct CarServiceCameraSettings {
    CategoryType type = CategoryType::Default;
    engine::Ref<engine::Transform> target;  // the point orbited
    bool autoRotate = false;
    bool interactable = true;               // drags turn the camera
    float distance = 1.5f;                  // from the target
    engine::Vector2 startAngle{25, -130};   // tilt (x) and turn (y)
    int32_t xMinLimit = 10;                 // range of the tilt
    int32_t xMaxLimit = 80;

    template <class F> void Fields(F&& f) {
        f("type", type);
        f("target", target);
        f("autoRotate", autoRotate);
        f("interactable", interactable);
        f("distance", distance);
        f("startAngle", startAngle);
        f("xMinLimit", xMinLimit);
        f("xMaxLimit", xMaxLimit);
    }
};

class CameraPositions;

class CarServiceCamera : public engine::Component {
public:
    // Degrees a drag of one pixel turns the camera at rotateSpeed 1. A drag turns by the distance
    // the finger moved, whatever the frame rate or time scale.
    static constexpr float DRAG_DEGREES_PER_PIXEL = 0.3f;
    // Seconds the camera looks at tempTarget while the view to a new target is blocked.
    static constexpr float TEMP_TARGET_SECONDS = 0.5f;
    // Zoom: the framing's distance is multiplied by zoom, kept within these bounds.
    static constexpr float MIN_ZOOM = 0.6f;
    static constexpr float MAX_ZOOM = 1.8f;
    // The screen shape the framings' distances are authored for.
    static constexpr float AUTHORED_ASPECT = 16.0f / 9.0f;

    // Whether something on the layers blocks the straight line between two points: a physics line
    // cast (triggers ignored). Replaceable, so a test can block the view at will; empty, nothing
    // ever blocks it.
    using LineCast = std::function<bool(engine::Vector3 from, engine::Vector3 to, engine::LayerMask layers)>;
    static LineCast lineCast;

    CarServiceCameraSettings settings;
    engine::Ref<CameraPositions> positions;
    engine::Ref<engine::Transform> tempTarget;
    engine::LayerMask layersToCheck;
    float rotateSpeed = 1;       // drag sensitivity, a factor of DRAG_DEGREES_PER_PIXEL
    float autoRotateDelay = 0;   // seconds of quiet before turning by itself
    float autoSpeed = 0;         // degrees per second when turning by itself
    engine::Vector3 offsetRotation{};  // degrees added to the orientation; eased by the tuning
    float x = 0, targetX = 0;    // present and wanted tilt
    float y = 0, targetY = 0;    // present and wanted turn
    bool isManualRotate = false;
    float endTime = 0, startTime = 0;  // seconds
    engine::Ref<engine::Transform> target;
    float noisedeltaX = 0, noisedeltaY = 0;
    float noiseSpeed = 0;
    float zoom = 1;              // multiplies settings.distance; MIN_ZOOM..MAX_ZOOM

    template <class F> void Fields(F&& f) {
        f("settings", settings);
        f("positions", positions);
        f("tempTarget", tempTarget);
        f("layersToCheck", layersToCheck);
        f("rotateSpeed", rotateSpeed);
        f("autoRotateDelay", autoRotateDelay);
        f("autoSpeed", autoSpeed);
        f("offsetRotation", offsetRotation);
        f("noiseSpeed", noiseSpeed);
    }

    void SetAngle(engine::Vector2 angle);
    void OnDrag(engine::PointerEventData& data);
    // Turns by a drag of delta pixels (the pointer event's delta).
    void Drag(engine::Vector2 delta);
    // Multiplies the distance by factor (above 1 moves away), within the zoom bounds.
    void Zoom(float factor);
    void RefreshCamera();
    void SetSettings(CategoryType category);
    // The framing switch of the tuning categories: distance, limits and flags change while the
    // camera keeps orbiting its present target.
    void UseSettings(const CarServiceCameraSettings& framing);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Turn within (-180, 180] of zero, and the equivalent of angle nearest to reference.
    static float WrapTurn(float angle);
    static float NearestEquivalent(float angle, float reference);
    // How much farther the camera stands on a screen narrower than the authored one (1 or more).
    static float AspectFit();

private:
    void ManualMode();
    // Reads the mouse wheel and two-finger pinches of this frame into Zoom.
    void ReadZoomInput();
    engine::Routine TempTargetRoutine();
    float lastPinch_ = -1;  // finger spread of the previous pinch frame; -1: no pinch running
};

// The framings by category. The camera's own settings are filed first, then each element of
// settings in order (a later one replacing an earlier one of the same type).
class CameraPositions : public engine::Component {
public:
    std::vector<CarServiceCameraSettings> settings;
    engine::Ref<CarServiceCamera> serviceCamera;

    template <class F> void Fields(F&& f) { f("settings", settings); }

    void Awake() override;
    // The framing of the type, else the Default framing, else the camera's own settings.
    const CarServiceCameraSettings& operator[](CategoryType type) const;
    bool Has(CategoryType type) const { return cameraPositions.count(type) != 0; }

private:
    std::map<CategoryType, CarServiceCameraSettings> cameraPositions;
    CarServiceCameraSettings fallback_;
};
