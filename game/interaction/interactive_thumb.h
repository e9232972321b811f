#pragma once
// Thumbs: points on a car (a door, the hood, the trunk) with an on-screen marker through which the
// player works the interactive objects the thumb is attached to. The interactive canvas creates,
// places, fades and destroys the markers; all markers share one canvas-wide alpha that fades
// between a faint and a strong value, with a timed highlight to draw attention to them.
//
// A marker is a UI object named after its thumb's object, so scripts can tap it by path. A thumb
// shows its marker while it is enabled and the canvas exists, and takes it away when disabled,
// so the markers of a car that is put away go with it. A marker is hidden while its point faces
// away from the camera (behind the car's body) or lies behind the camera.
//
// Each thumb carries a small trigger sphere in the scene (an authored SphereCollider on its object
// gives the radius and is replaced by it, after the next physics step). A tap on the scene that
// is not on a marker is cast through the camera: the closest collider hit picks the thumb on its
// object, or the thumb attached to the interactive part it belongs to (the door itself).

#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "game/interaction/i_interactive_thumb.h"
#include "game/interaction/interactive_object.h"

class InteractiveCanvas;

class InteractiveThumb : public engine::Component, public IInteractiveThumb {
public:
    engine::Ref<engine::SceneObject> markerTemplate;  // none: the canvas's default
    bool ignoreCanvasAlpha = false;
    engine::Ref<InteractiveObject> attachedObject;
    std::vector<engine::Ref<InteractiveObject>> attachedObjects;
    float scale = 1;
    // Optional: the point the thumb faces away from; the marker hides while that point stands
    // between the camera and the thumb (a door on the far side of the car).
    engine::Ref<engine::Transform> occluder;

    template <class F> void Fields(F&& f) {
        f("markerTemplate", markerTemplate);
        f("ignoreCanvasAlpha", ignoreCanvasAlpha);
        f("attachedObject", attachedObject);
        f("attachedObjects", attachedObjects);
        f("scale", scale);
        f("occluder", occluder);
    }

    bool IsVisible() const { return isVisible_; }
    engine::Transform* selfTransform() const { return selfTransform_.Get(); }
    engine::SceneObject* thumbObject() const { return thumbObject_.Get(); }

    void Show();
    void Hide();
    void SetVisible(bool visible) override;
    virtual void OnVisibleStateChanged(bool visible);
    // Works the attached objects; a part still moving from the last tap is left to finish.
    virtual void OnInteract();
    virtual void RefreshThumb() {}
    virtual void SetAlpha(float alpha) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Radius of the trigger sphere the thumb adds to its object.
    float ColliderRadius() const { return colliderRadius_; }
    // Whether the thumb's point faces the camera at camPos (not on the far side of its occluder).
    bool FacesCamera(engine::Vector3 camPos) const;

protected:
    InteractiveThumb() = default;
    InteractiveThumb(const InteractiveThumb&) = default;
    virtual void OnThumbCreated(engine::SceneObject& marker) = 0;
    virtual void OnThumbDestroyed() = 0;

    engine::Ref<InteractiveCanvas> canvas;

private:
    friend class InteractiveCanvas;
    engine::Routine ColliderRoutine();

    bool isVisible_ = true;
    float colliderRadius_ = 0.1f;
    engine::Ref<engine::Transform> selfTransform_;
    engine::Ref<engine::SceneObject> thumbObject_;
};

// A thumb visible only while the object it depends on is open.
class DependedInteractiveThumb : public InteractiveThumb {
public:
    engine::Ref<DependableInteractiveObject> dependedObject;

    template <class F> void Fields(F&& f) {
        InteractiveThumb::Fields(f);
        f("dependedObject", dependedObject);
    }

    void Awake() override;

protected:
    DependedInteractiveThumb() = default;
    DependedInteractiveThumb(const DependedInteractiveThumb&) = default;
};

// The marker kind of the garage's car parts: a button that works the part, faded with the canvas
// alpha through its canvas group (or its image when it has none).
class PartThumb : public InteractiveThumb {
public:
    PartThumb() = default;
    PartThumb(const PartThumb&) = default;
    ~PartThumb() override;
    template <class F> void Fields(F&& f) { InteractiveThumb::Fields(f); }
    void SetAlpha(float alpha) override;

protected:
    void OnThumbCreated(engine::SceneObject& marker) override;
    void OnThumbDestroyed() override {}
};

// A part marker that shows only while the part it depends on is open (a marker on the engine
// under the hood).
class DependedPartThumb : public DependedInteractiveThumb {
public:
    DependedPartThumb() = default;
    DependedPartThumb(const DependedPartThumb&) = default;
    ~DependedPartThumb() override;
    template <class F> void Fields(F&& f) { DependedInteractiveThumb::Fields(f); }
    void SetAlpha(float alpha) override;

protected:
    void OnThumbCreated(engine::SceneObject& marker) override;
    void OnThumbDestroyed() override {}
};

class InteractiveCanvas : public engine::Component {
public:
    static constexpr float MIN_ALPHA = 0.01f;
    static constexpr float MAX_ALPHA = 0.8f;
    static constexpr float FADE_TIME = 0.5f;
    static constexpr float HIGHLIGHT_TIME = 7.0f;

    engine::Ref<engine::SceneObject> defaultMarkerTemplate;
    engine::Ref<engine::RectTransform> container;
    float interactiveUIAlpha = MIN_ALPHA;
    // The layers a tap on the scene is cast against.
    engine::LayerMask pickLayers = engine::LayerMask::Everything();

    template <class F> void Fields(F&& f) {
        f("defaultMarkerTemplate", defaultMarkerTemplate);
        f("container", container);
        f("interactiveUIAlpha", interactiveUIAlpha);
        f("pickLayers", pickLayers);
    }

    // The last canvas created that still exists.
    static InteractiveCanvas* Instance();

    bool IsThumbShown(const InteractiveThumb& thumb) const;
    engine::SceneObject* ShowInteractive(InteractiveThumb& thumb, engine::SceneObject* markerTemplate);
    bool DestroyInteractive(InteractiveThumb& thumb);
    void SetInteractiveUIVisible(bool visible);
    void HighlightInteractiveElements();
    bool Highlighted() const { return highlighted_; }
    // The visible thumb under a screen point (pixels from the bottom-left) through the main
    // camera's ray, or nullptr.
    InteractiveThumb* PickThumb(engine::Vector2 screen) const;
    // A tap on the scene (not on a marker): works the thumb under it.
    void OnSceneTap(engine::PointerEventData& data);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    engine::Routine HighlightAlphaProcess(float fadeTime, float delayTime);
    engine::Routine SetInteractiveCanvasAlpha(float from, float to, float fadeTime);
    void ApplyAlpha(float alpha);

    struct Shown {
        engine::Ref<InteractiveThumb> thumb;
        engine::Ref<engine::SceneObject> marker;
    };
    std::map<const InteractiveThumb*, Shown> objects_;
    bool highlighted_ = false;
};
