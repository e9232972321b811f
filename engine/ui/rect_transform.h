#pragma once
// RectTransform: the layout rectangle of a UI object, a component next to its Transform.
//
// The rectangle is placed inside its parent rectangle: the nearest object above with a
// RectTransform, or the canvas (which covers the screen). A RectTransform with neither above it
// uses the whole screen at scale 1. Objects in between without a RectTransform are passed over.
//
//   anchorMin/anchorMax  fractions of the parent rect (equal: a point; apart: stretch)
//   sizeDelta            size beyond the anchors' span, in the parent's units
//   pivot                fraction of this rect that sits at the anchored position
//   anchoredPosition     the pivot's offset from the anchor point, in the parent's units
//
// Units are the canvas's reference units; GetWorldRect() gives screen pixels (origin
// bottom-left). The Transform's localScale scales this rect and everything below it about the
// pivot (button pulses scale it). Its position is not used: move UI objects through this
// component (anchoredPosition, SetLocalPosition, SetPosition). Rotation is drawn by the renderer
// but ignored by rects and pointer hits.

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/render/rect.h"

namespace engine {

class RectTransform : public Component {
public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;
    ~RectTransform() override;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{};

    template <class F> void Fields(F&& f) {
        f("anchorMin", anchorMin);
        f("anchorMax", anchorMax);
        f("pivot", pivot);
        f("sizeDelta", sizeDelta);
        f("anchoredPosition", anchoredPosition);
    }

    // Where a rect sits on the screen: the pivot's screen point, screen pixels per local unit on
    // each axis, and the rect in local units with the pivot at (0, 0).
    struct Frame {
        Vector2 origin{};
        Vector2 scale{1, 1};
        Rect rect{};
    };
    Frame GetFrame() const;
    // The frame this rect is laid out in (the parent rect's, the canvas's or the screen's).
    Frame GetParentFrame() const;

    // In screen pixels, origin bottom-left; width and height never negative.
    Rect GetWorldRect() const;
    // In local units, relative to the pivot.
    Rect rect() const { return GetFrame().rect; }

    // The pivot relative to the parent's pivot, in the parent's units; z is the Transform's.
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 position);
    // The pivot in screen pixels (z 0). Setting it moves anchoredPosition.
    Vector3 position() const;
    void SetPosition(Vector3 position);

    // A frame for any object: its RectTransform's, a canvas's, or the screen's.
    static Frame FrameOf(const SceneObject& object);
    // Maps a rect of a frame to screen pixels.
    static Rect ToScreen(const Frame& frame, const Rect& local);
};

}  // namespace engine
