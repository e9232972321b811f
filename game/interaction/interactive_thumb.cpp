/*
 * Gives thumbs in the scene their markers on a canvas and turns taps into interactions. A thumb
 * registers with its interactive objects when it wakes and asks the latest canvas for a marker
 * when it is enabled. The canvas keeps the map from thumbs to markers and places them every frame.
 * A marker's button and a tap in the scene both end in the thumb's OnInteract. Whether a marker is
 * active depends on its thumb and the camera, while its alpha is faded separately for the whole
 * canvas.
 */
#include "game/interaction/interactive_thumb.h"

#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_event.h"

ENGINE_COMPONENT(PartThumb);
ENGINE_COMPONENT(DependedPartThumb);
ENGINE_COMPONENT(InteractiveCanvas);
ENGINE_BIND_METHOD(InteractiveThumb, OnInteract);
ENGINE_BIND_METHOD(InteractiveThumb, Show);
ENGINE_BIND_METHOD(InteractiveThumb, Hide);
ENGINE_BIND_METHOD(InteractiveCanvas, HighlightInteractiveElements);
ENGINE_BIND_METHOD(InteractiveCanvas, SetInteractiveUIVisible);
ENGINE_BIND_POINTER_METHOD(InteractiveCanvas, OnSceneTap);

namespace {
constexpr const char* LOG = "interaction";

// The canvas that woke last, which thumbs use to get their markers. As a handle it reads as none
// once that canvas is gone.
engine::Ref<InteractiveCanvas>& Latest() {
    static engine::Ref<InteractiveCanvas> latest;
    return latest;
}

bool StillMoving(const engine::Ref<InteractiveObject>& object) {
    return object && object->RunningInteractions() > 0;
}

}  // namespace

// ---- thumbs --------------------------------------------------------------------------------------

void InteractiveThumb::Awake() {
    isVisible_ = true;
    selfTransform_ = engine::Ref<engine::Transform>(&transform());
    if (attachedObject) attachedObject->AttachThumb(this);
    for (auto& object : attachedObjects)
        if (object) object->AttachThumb(this);
    // An authored sphere gives the trigger's radius; the thumb puts its own trigger in its place.
    if (auto* sphere = GetComponent<engine::SphereCollider>()) {
        colliderRadius_ = sphere->radius;
        engine::Destroy(sphere);
    } else {
        colliderRadius_ = 0.1f;
    }
}

void InteractiveThumb::OnEnable() {
    if (!GetComponent<engine::SphereCollider>()) StartRoutine(ColliderRoutine());
    Show();
}

engine::Routine InteractiveThumb::ColliderRoutine() {
    co_await engine::Wait::FixedStep();
    // Tested again after the wait: disabling and enabling the thumb within one fixed step starts a
    // second routine, and the first may have added the sphere already.
    if (GetComponent<engine::SphereCollider>()) co_return;
    auto* sphere = gameObject().AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = colliderRadius_;
    sphere->Refresh();
}

// True when the camera lies on the outer side of the plane through the thumb that faces away from
// the occluder's position. With the occluder at x = 0 and the thumb at x = 1, a camera at x = 5
// gives 1 * 4 = 4, facing; one at x = -5 gives 1 * -6 = -6, hidden. No ray is cast, so the
// occluder's shape plays no part. Without an occluder the thumb counts as facing.
bool InteractiveThumb::FacesCamera(engine::Vector3 camPos) const {
    if (!occluder || !selfTransform_) return true;
    const engine::Vector3 point = selfTransform_->position();
    const engine::Vector3 outward = point - occluder->position();
    return engine::Vector3::Dot(outward, camPos - point) > 0;
}

void InteractiveThumb::OnDisable() { Hide(); }

void InteractiveThumb::Show() {
    InteractiveCanvas* c = InteractiveCanvas::Instance();
    // A thumb that is already listed is left alone, so OnThumbCreated wires a marker's button only
    // once.
    if (!c || c->IsThumbShown(*this)) return;
    // Remembered so that Hide goes to the canvas that made the marker, even if a newer canvas has
    // since become the latest.
    canvas = engine::Ref<InteractiveCanvas>(c);
    engine::SceneObject* marker = c->ShowInteractive(*this, markerTemplate.Get());
    if (!marker) return;
    thumbObject_ = engine::Ref<engine::SceneObject>(marker);
    marker->transform().SetLocalScale({scale, scale, 0});
    OnThumbCreated(*marker);
    RefreshThumb();
    if (!ignoreCanvasAlpha) SetAlpha(c->interactiveUIAlpha);
    // The canvas hands out markers active, so a thumb whose flag is false must switch its new
    // marker off here.
    OnVisibleStateChanged(isVisible_);
}

void InteractiveThumb::Hide() {
    // The canvas returns true only if it had the thumb listed, so repeated calls to Hide do not
    // repeat OnThumbDestroyed.
    if (canvas && canvas->DestroyInteractive(*this)) OnThumbDestroyed();
    thumbObject_ = {};
}

void InteractiveThumb::SetVisible(bool visible) {
    // The flag is kept even without a marker; the next Show applies it.
    isVisible_ = visible;
    OnVisibleStateChanged(visible);
}

void InteractiveThumb::OnVisibleStateChanged(bool visible) {
    if (thumbObject_) thumbObject_->SetActive(visible);
}

void InteractiveThumb::OnInteract() {
    // A tap while the part still swings would snap it back the other way: it is left to finish.
    if (StillMoving(attachedObject)) return;
    // All objects are tested before one is started, so a thumb that works several parts starts
    // them together or not at all.
    for (auto& object : attachedObjects)
        if (StillMoving(object)) return;
    if (attachedObject) attachedObject->Interact(false);
    for (auto& object : attachedObjects)
        if (object) object->Interact(false);
}

void DependedInteractiveThumb::Awake() {
    // The base must run first because it sets isVisible_ to true. Attaching to an
    // InteractiveCarPart then calls SetVisible with the part's state; in the other order the thumb
    // of a closed part would end up visible.
    InteractiveThumb::Awake();
    if (dependedObject) dependedObject->AttachDependedThumb(this);
}

PartThumb::~PartThumb() = default;

namespace {

// A marker's button works its thumb.
void WireMarker(InteractiveThumb& thumb, engine::SceneObject& marker) {
    // The listener holds a handle to the thumb, so a click that comes after the thumb is gone does
    // nothing.
    if (auto* button = marker.GetComponent<engine::Button>())
        button->onClick.Add([self = engine::Ref<InteractiveThumb>(&thumb)] {
            if (self) self->OnInteract();
        });
}

// The canvas-wide alpha on a marker: its canvas group, or its image without one.
void MarkerAlpha(engine::SceneObject* marker, float alpha) {
    if (!marker) return;
    if (auto* group = marker->GetComponent<engine::CanvasGroup>()) {
        group->alpha = alpha;
    } else if (auto* image = marker->GetComponent<engine::Image>()) {
        image->color.a = alpha;
    }
}

}  // namespace

void PartThumb::OnThumbCreated(engine::SceneObject& marker) { WireMarker(*this, marker); }
void PartThumb::SetAlpha(float alpha) { MarkerAlpha(thumbObject(), alpha); }

DependedPartThumb::~DependedPartThumb() = default;
void DependedPartThumb::OnThumbCreated(engine::SceneObject& marker) { WireMarker(*this, marker); }
void DependedPartThumb::SetAlpha(float alpha) { MarkerAlpha(thumbObject(), alpha); }

// ---- canvas --------------------------------------------------------------------------------------

InteractiveCanvas* InteractiveCanvas::Instance() { return Latest().Get(); }

void InteractiveCanvas::Awake() { Latest() = engine::Ref<InteractiveCanvas>(this); }

void InteractiveCanvas::OnDestroy() {
    // Only the registered canvas clears the slot. If a newer canvas woke before this one was
    // destroyed, its registration stays.
    if (Latest().Get() == this) Latest() = {};
}

void InteractiveCanvas::OnEnable() { SetInteractiveUIVisible(true); }

void InteractiveCanvas::OnDisable() {
    StopAllRoutines();
    // An interrupted highlight may run again later.
    highlighted_ = false;
}

bool InteractiveCanvas::IsThumbShown(const InteractiveThumb& thumb) const { return objects_.count(&thumb) != 0; }

engine::SceneObject* InteractiveCanvas::ShowInteractive(InteractiveThumb& thumb, engine::SceneObject* markerTemplate) {
    // A listed thumb whose marker has been destroyed falls through and gets a new one, which
    // replaces the old entry below.
    if (auto it = objects_.find(&thumb); it != objects_.end() && it->second.marker) return it->second.marker.Get();
    engine::SceneObject* original = markerTemplate ? markerTemplate : defaultMarkerTemplate.Get();
    if (!original) {
        engine::Log::Warning(LOG, "No marker template: the thumb shows no marker");
        return nullptr;
    }
    engine::Transform* parent = container ? &container->transform() : &transform();
    engine::SceneObject* marker = engine::Instantiate(*original, parent);
    if (!marker) return nullptr;
    marker->SetName(thumb.gameObject().name());
    // An inactive template would otherwise give an inactive marker.
    marker->SetActive(true);
    // The key is only an address to look up; the entry's handle tells whether the thumb still
    // lives, and loops over the map test that instead of using the key.
    objects_[&thumb] = Shown{engine::Ref<InteractiveThumb>(&thumb), engine::Ref<engine::SceneObject>(marker)};
    return marker;
}

bool InteractiveCanvas::DestroyInteractive(InteractiveThumb& thumb) {
    auto it = objects_.find(&thumb);
    if (it == objects_.end()) return false;
    if (it->second.marker) engine::Destroy(it->second.marker.Get());
    objects_.erase(it);
    return true;
}

void InteractiveCanvas::ApplyAlpha(float alpha) {
    // Stored as well as applied: Show gives it to markers created later, and
    // SetInteractiveUIVisible starts its fade from it.
    interactiveUIAlpha = alpha;
    for (auto& [key, shown] : objects_)
        if (shown.thumb && !shown.thumb->ignoreCanvasAlpha) shown.thumb->SetAlpha(alpha);
}

engine::Routine InteractiveCanvas::SetInteractiveCanvasAlpha(float from, float to, float fadeTime) {
    float timer = 0;
    while (!(timer > fadeTime)) {
        // Fading from 1 to 0 over 2 seconds, a timer of 0.5 gives t = 0.25 and an alpha of 0.75. A
        // fadeTime of 0 takes the end value at once instead of dividing by zero.
        const float t = fadeTime > 0 ? engine::Mathf::Clamp01(timer / fadeTime) : 1.0f;
        ApplyAlpha(from + (to - from) * t);
        co_await engine::Wait::Seconds(engine::Time::DeltaTime());
        timer += engine::Time::DeltaTime();
        // With a fadeTime of 0 one step is enough; without this the loop would go on for as long
        // as the frame time is 0.
        if (fadeTime <= 0) break;
    }
}

void InteractiveCanvas::SetInteractiveUIVisible(bool visible) {
    // A running fade or highlight is stopped first, or two routines would write the alpha in turn.
    // The stopped highlight never reaches the line that clears its flag, so it is cleared here.
    StopAllRoutines();
    highlighted_ = false;
    // Starting from the present alpha lets a fade that is reversed halfway turn round without a
    // jump.
    StartRoutine(SetInteractiveCanvasAlpha(interactiveUIAlpha, visible ? MAX_ALPHA : MIN_ALPHA, FADE_TIME));
}

void InteractiveCanvas::HighlightInteractiveElements() {
    if (highlighted_) return;
    StartRoutine(HighlightAlphaProcess(FADE_TIME, HIGHLIGHT_TIME));
}

engine::Routine InteractiveCanvas::HighlightAlphaProcess(float fadeTime, float delayTime) {
    // Set before the first wait, and so within the call that starts the routine: a second request
    // in the same frame is already turned away.
    highlighted_ = true;
    co_await engine::Wait::Frame();
    // Starts from MIN_ALPHA whatever the present alpha is.
    co_await SetInteractiveCanvasAlpha(MIN_ALPHA, MAX_ALPHA, fadeTime);
    co_await engine::Wait::Seconds(delayTime);
    co_await SetInteractiveCanvasAlpha(MAX_ALPHA, MIN_ALPHA, fadeTime);
    highlighted_ = false;
    co_await engine::Wait::Frame();
}

namespace {

// The thumb a hit collider stands for: a thumb on its object or above it (its trigger sphere),
// else the first thumb attached to the interactive part the collider belongs to.
InteractiveThumb* ThumbOfCollider(engine::Collider& collider) {
    if (auto* thumb = collider.GetComponentInParent<InteractiveThumb>()) return thumb;
    auto* part = collider.GetComponentInParent<InteractiveObject>();
    if (!part) return nullptr;
    // The list holds the interface type, so the cast passes over dead handles and attached objects
    // that are not an InteractiveThumb.
    for (const auto& attached : part->AttachedThumbs())
        if (auto* thumb = dynamic_cast<InteractiveThumb*>(attached.Get())) return thumb;
    return nullptr;
}

}  // namespace

// Finds the thumb under a screen point with one ray as long as the camera's far clip distance.
// Since only the closest hit counts, a collider in pickLayers that has no thumb blocks the thumbs
// behind it.
InteractiveThumb* InteractiveCanvas::PickThumb(engine::Vector2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return nullptr;
    const engine::Vector2 size = engine::Canvas::ScreenSize();
    const engine::Ray ray = cam->ScreenPointToRay(screen, size.x, size.y);
    engine::RaycastHit hit;
    // The thumbs' spheres are triggers: they take part in the cast, the closest hit decides.
    if (!engine::Physics::Raycast(ray, hit, cam->farClipPlane, pickLayers, engine::QueryTriggerInteraction::Collide))
        return nullptr;
    if (!hit.collider) return nullptr;
    InteractiveThumb* thumb = ThumbOfCollider(*hit.collider);
    // A thumb the player cannot see (a dependent one whose part is shut, one on the far side of
    // the car, one of a car put away) takes no taps.
    if (!thumb || !thumb->isActiveAndEnabled() || !thumb->IsVisible() || !thumb->FacesCamera(cam->transform().position()))
        return nullptr;
    return thumb;
}

void InteractiveCanvas::OnSceneTap(engine::PointerEventData& data) {
    if (InteractiveThumb* thumb = PickThumb(data.position)) thumb->OnInteract();
}

// Moves each marker to its thumb's screen point and decides anew whether it is active, using the
// same flag as SetVisible together with the thumb's enabled state and the camera's view of it.
void InteractiveCanvas::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    auto* canvasComponent = GetComponentInParent<engine::Canvas>(true);
    const float scaleFactor = canvasComponent ? canvasComponent->scaleFactor() : 1.0f;
    const engine::Vector2 screen = engine::Canvas::ScreenSize();
    const engine::Vector3 camPos = cam ? cam->transform().position() : engine::Vector3{};
    const engine::Vector3 camForward = cam ? cam->transform().forward() : engine::Vector3::Forward();
    for (auto& [key, shown] : objects_) {
        InteractiveThumb* thumb = shown.thumb.Get();
        engine::SceneObject* marker = shown.marker.Get();
        if (!thumb || !marker || !thumb->selfTransform()) continue;
        const engine::Vector3 point = thumb->selfTransform()->position();
        // Without a camera every marker is switched off, whatever position is worked out below.
        bool onScreen = cam != nullptr;
        engine::Vector3 p{};
        if (cam) {
            p = cam->WorldToScreenPoint(point, screen.x, screen.y);
            // Behind the camera: above the visible screen. The camera plane itself counts as in front.
            if (engine::Vector3::Dot(camForward, point - camPos) < 0) {
                // A point behind the camera can project to coordinates inside the screen. On a
                // screen 1080 high, y becomes 2160, well outside it.
                p.y = screen.y * 2;
                onScreen = false;
            }
        }
        // A thumb on the far side of the car: its occluder stands between it and the camera.
        if (!thumb->FacesCamera(camPos)) onScreen = false;
        const bool show = thumb->IsVisible() && thumb->isActiveAndEnabled() && onScreen;
        if (marker->activeSelf() != show) marker->SetActive(show);
        if (auto* rect = marker->GetComponent<engine::RectTransform>()) {
            // Both anchors sit at the parent's origin corner, so the position counts from there as
            // screen points do. Dividing by the scale factor turns pixels into canvas units: at
            // factor 2, the pixel (800, 600) becomes (400, 300).
            rect->anchorMin = rect->anchorMax = {0, 0};
            rect->anchoredPosition = {p.x / scaleFactor, p.y / scaleFactor};
        }
    }
}
