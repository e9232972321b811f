#pragma once
// Input: the touches, keys, driving axes and buttons of the current frame, as plain values.
//
// The platform backend (or the automation layer) feeds events at any time:
//   engine::Input::PointerDown(0, {640, 360});   // mouse = touch 0
//   engine::Input::PointerUp(0, {640, 360});
//   engine::Input::PressBack();
// and the frame's input step calls Input::BeginFrame(), which ends the previous frame's phases
// and applies the events fed since. Game code reads:
//   for (int i = 0; i < engine::Input::touchCount(); ++i) { engine::Touch t = engine::Input::GetTouch(i); }
//   if (engine::Input::BackReleased()) ...
//
// Phases: a new touch reads Began for one frame, then Stationary (or Moved in a frame it moved),
// and Ended or Canceled for one frame before it disappears. Every touch shows each phase in its
// own frame: a down and an up fed between two frames give Began in the first frame and Ended in
// the next, so a quick tap is never lost. Several moves in one frame add up to one Moved.
//
// Positions are screen pixels, origin bottom-left (as the UI's rects). Process-wide: a simulated
// relaunch clears everything.

#include <string>
#include <string_view>

#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position{};       // screen pixels, origin bottom-left
    Vector2 deltaPosition{};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

// Key codes of the keys the game reads; values are the platform's codes (Escape is 27, the code
// the device's back button produces).
enum class KeyCode {
    None = 0,
    Backspace = 8,
    Return = 13,
    Escape = 27,
    Space = 32,
    // Arrow keys (a game controller's D-pad feeds the same), for moving the focus in menus.
    RightArrow = 1073741903,
    LeftArrow = 1073741904,
    DownArrow = 1073741905,
    UpArrow = 1073741906,
};

class Input {
public:
    // ---- reading (game code) -------------------------------------------------------------------
    static int touchCount();
    // The touch at an index of this frame (0..touchCount()-1), in the order the fingers went down;
    // an index out of range is logged and gives a default touch (fingerId -1, phase Canceled).
    static Touch GetTouch(int index);

    // Held this frame / went down this frame / released this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // The back key (Escape) was released this frame.
    static bool BackReleased() { return GetKeyUp(KeyCode::Escape); }

    // A named axis ("Horizontal", "Vertical"), -1..1 as the platform set it; 0 when never set.
    static float GetAxis(std::string_view name);
    // A named button ("Boost", "Brake", "Pause"): held / pressed this frame / released this frame.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Wheel notches turned this frame (forward positive); 0 without a mouse.
    static float mouseScrollDelta();
    // Drops this frame's key and button presses and releases (held keys stay held): while an ad
    // covers the game, keys must not reach the menus underneath.
    static void DiscardKeyEdges();
    // ---- feeding (platform backend, automation) ------------------------------------------------
    // Ends the previous frame (Began and Moved become Stationary, Ended and Canceled touches go,
    // key and button edges clear) and applies the events fed since the last call.
    static void BeginFrame();

    // A finger (or the mouse, id 0) goes down, moves, lifts, or is taken away by the system.
    // A down for an id that is already down is ignored, as are moves and ups of ids that are not
    // down (a mouse moving with no button held, a press that began outside the window).
    static void PointerDown(int id, Vector2 position);
    static void PointerMove(int id, Vector2 position);
    static void PointerUp(int id, Vector2 position);
    static void PointerCancel(int id);

    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    // A press and release of the back key: BackReleased() reads true for the next frame.
    static void PressBack();
    // The mouse wheel turned by some notches (added up over the frame).
    static void Scroll(float notches);

    // Axis values are clamped to -1..1; a non-finite value reads as 0.
    static void SetAxis(std::string_view name, float value);
    static void SetButton(std::string_view name, bool held);

    // Back to no touches, keys, axes or buttons (also run by a simulated relaunch).
    static void Reset();
};

}  // namespace engine
