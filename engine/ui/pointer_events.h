#pragma once
// Pointer events of the UI: what the EventSystem tells the component that a touch reaches.
//
// A component receives an event by implementing its interface. The EventSystem finds, for the
// front-most UI element under the touch, the first object from the element up through its
// parents that has a live, enabled component implementing the interface, and sends the event to
// every such component of that object (a button and its press animation both hear the press).

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector.h"

namespace engine {

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    int pointerId = 0;             // the touch's finger id (the mouse is 0)
    PointerButton button = PointerButton::Left;
    Vector2 position{};            // screen pixels, origin bottom-left
    Vector2 delta{};               // pixels moved since the last event of this pointer
    Vector2 pressPosition{};       // where the pointer went down
    Ref<SceneObject> pointerPress;  // the object that received the down (or will get the click)
    Ref<SceneObject> pointerDrag;   // the object that handles dragging, if any
    Ref<SceneObject> hit;           // the element under the pointer at the last event
    bool dragging = false;
    bool eligibleForClick = false;  // still a click: not moved past the drag threshold
    // A down handler may clear this to start dragging at once (a slider follows the finger from
    // the first pixel).
    bool useDragThreshold = true;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace engine
