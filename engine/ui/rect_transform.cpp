/*
 * Turns anchors, pivot, size and offset into screen rectangles by climbing the parents: GetFrame
 * asks for the parent's frame, which asks for its own parent's, until a canvas or the screen ends
 * the chain. Nothing is cached, so a read reflects the current fields but repeats the whole climb.
 * The position setters solve the same equations backwards for anchoredPosition.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// At scale factor 2, a 1920 by 1080 screen becomes a rect of 960 by 540 units. Its corner is at
// (0, 0), unlike other frames, whose rects are relative to their pivot.
RectTransform::Frame CanvasFrame(const Canvas& canvas) {
    const float s = canvas.scaleFactor();
    const Vector2 screen = Canvas::ScreenSize();
    return {{0, 0}, {s, s}, Rect(0, 0, screen.x / s, screen.y / s)};
}

RectTransform::Frame ScreenFrame() {
    const Vector2 screen = Canvas::ScreenSize();
    return {{0, 0}, {1, 1}, Rect(0, 0, screen.x, screen.y)};
}

// Anchor corners in the parent's local units.
void Anchors(const RectTransform& rt, const Rect& parent, Vector2& min, Vector2& max) {
    min = {parent.x + parent.width * rt.anchorMin.x, parent.y + parent.height * rt.anchorMin.y};
    max = {parent.x + parent.width * rt.anchorMax.x, parent.y + parent.height * rt.anchorMax.y};
}

// The pivot picks a point between the anchor corners: corners at 0 and 200 with pivot 0.25 give
// 50. When the anchors coincide the pivot has no effect here.
Vector2 AnchorPoint(const RectTransform& rt, const Rect& parent) {
    Vector2 min, max;
    Anchors(rt, parent, min, max);
    return {min.x + (max.x - min.x) * rt.pivot.x, min.y + (max.y - min.y) * rt.pivot.y};
}

// Divides, leaving the value alone when the scale is zero (a panel scaled to nothing).
float SafeDivide(float value, float scale) { return scale != 0.0f ? value / scale : value; }

}  // namespace

RectTransform::~RectTransform() = default;
ENGINE_COMPONENT(RectTransform);

// The canvas is tested before the RectTransform since an object may carry both, and then the
// canvas frame must win.
RectTransform::Frame RectTransform::FrameOf(const SceneObject& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return CanvasFrame(*canvas);
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->GetFrame();
    for (const SceneObject* p = object.parentObject(); p; p = p->parentObject()) {
        if (const Canvas* canvas = p->GetComponent<Canvas>()) return CanvasFrame(*canvas);
        if (const RectTransform* rt = p->GetComponent<RectTransform>()) return rt->GetFrame();
    }
    return ScreenFrame();
}

RectTransform::Frame RectTransform::GetParentFrame() const {
    const SceneObject* parent = gameObject().parentObject();
    return parent ? FrameOf(*parent) : ScreenFrame();
}

RectTransform::Frame RectTransform::GetFrame() const {
    // A canvas's own rect is the screen, whatever its RectTransform says.
    if (const Canvas* canvas = GetComponent<Canvas>()) return CanvasFrame(*canvas);
    const Frame parent = GetParentFrame();
    Vector2 min, max;
    Anchors(*this, parent.rect, min, max);
    // Anchors 0 and 1 in a parent 400 wide with sizeDelta -20 give 380; equal anchors leave
    // sizeDelta as the size.
    const Vector2 size = max - min + sizeDelta;
    const Vector2 local = AnchorPoint(*this, parent.rect) + anchoredPosition;
    const Vector3 scale = transform().localScale();
    Frame frame;
    // The offset uses the parent's scale, not this object's, so scaling the object leaves its
    // pivot in place. Parent origin 100, scale 2 and local 30 give 160.
    frame.origin = parent.origin + Vector2::Scale(parent.scale, local);
    frame.scale = Vector2::Scale(parent.scale, {scale.x, scale.y});
    // Starting at minus pivot times size puts the pivot at (0, 0): 200 wide with pivot 0.25 spans
    // -50 to 150.
    frame.rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    return frame;
}

Rect RectTransform::ToScreen(const Frame& frame, const Rect& local) {
    const float x0 = frame.origin.x + frame.scale.x * local.x;
    const float x1 = frame.origin.x + frame.scale.x * local.xMax();
    const float y0 = frame.origin.y + frame.scale.y * local.y;
    const float y1 = frame.origin.y + frame.scale.y * local.yMax();
    // A negative scale or size swaps the edges, so they are sorted: origin 100, scale -1 and a
    // rect from 0 to 50 give x = 50, width 50.
    return Rect(std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
}

Rect RectTransform::GetWorldRect() const {
    const Frame frame = GetFrame();
    return ToScreen(frame, frame.rect);
}

Vector3 RectTransform::localPosition() const {
    const Vector2 local = AnchorPoint(*this, GetParentFrame().rect) + anchoredPosition;
    return {local.x, local.y, transform().localPosition().z};
}

void RectTransform::SetLocalPosition(Vector3 position) {
    const Vector2 anchor = AnchorPoint(*this, GetParentFrame().rect);
    anchoredPosition = Vector2{position.x, position.y} - anchor;
    Vector3 own = transform().localPosition();
    // Only z goes to the Transform; its x and y are written back unchanged because layout ignores
    // them.
    if (own.z != position.z) transform().SetLocalPosition({own.x, own.y, position.z});
}

Vector3 RectTransform::position() const {
    const Vector2 origin = GetFrame().origin;
    return {origin.x, origin.y, 0};
}

void RectTransform::SetPosition(Vector3 position) {
    if (GetComponent<Canvas>()) return;  // a canvas always covers the screen
    const Frame parent = GetParentFrame();
    // Undoes the origin and scale of GetFrame: pixel 160 with parent origin 100 and scale 2 gives
    // local 30. The z of the position is ignored.
    const Vector2 local{SafeDivide(position.x - parent.origin.x, parent.scale.x),
                        SafeDivide(position.y - parent.origin.y, parent.scale.y)};
    anchoredPosition = local - AnchorPoint(*this, parent.rect);
}

}  // namespace engine
