#pragma once
// EventSystem: routes the frame's touches to the UI.
//
// Each touch goes to the front-most UI element under it (ui::Raycast). When that element lies
// under a canvas group that is not interactable, the touch is taken by it and goes nowhere: a
// greyed-out panel never lets a tap through to a button behind it. Otherwise:
//
// - down:  IPointerDownHandler on the element or the nearest parent that has one (that object is
//          the press; without one, the nearest IPointerClickHandler is); the nearest
//          IDragHandler becomes the drag target.
// - move:  once the touch has moved more than DRAG_THRESHOLD pixels from where it went down it is
//          no longer a click; the drag target gets IBeginDragHandler, then IDragHandler on every
//          move (a down handler can start the drag at once by clearing useDragThreshold). When
//          the drag target is not the press, the press gets its pointer up then.
// - up:    IPointerUpHandler on the press; IPointerClickHandler when it is still a click and the
//          touch lifts over the same press; IEndDragHandler on the drag target if dragging.
// - cancel: as up, without the click.
//
// Events go to every live, enabled component of the chosen object that implements the
// interface. Touches are independent (one state per finger). Process-wide; a simulated relaunch
// forgets every touch.

#include "engine/core/runtime.h"
#include "engine/math/vector.h"

namespace engine {

class EventSystem {
public:
    static constexpr float DRAG_THRESHOLD = 10.0f;  // pixels

    // Routes the touches of this frame (engine::Input) in the current runtime.
    static void ProcessTouches();
    static void ProcessTouches(Runtime& runtime);
    // The whole input step of a frame: Input::BeginFrame, then ProcessTouches.
    static void InputStep();

    // The touch with this finger id is down on a UI element (so the camera should not also
    // turn with it).
    static bool IsPointerOverUI(int pointerId);

    // Forgets every touch without sending anything.
    static void Reset();
};

}  // namespace engine
