#pragma once
// SdlInput: turns SDL events into engine::Input calls. Mouse and fingers become touches (mouse
// = touch 0, fingers 1, 2, ... in the order they went down), Escape and the Android back key
// become the back key, every other key is fed as a key under its own code (the driving controls
// read the keys the player bound), and game controllers drive the axes and buttons:
//   "Horizontal"  steering, -1 left .. 1 right     left stick, d-pad
//   "Vertical"    throttle 1 .. brake -1           triggers (right - left), d-pad
//   "Boost"       controller A
//   "Brake"       controller X (handbrake)
//   "Camera"      controller Y (next camera view)
//   "Pause"       P, controller Start
// Controller B and Back act as the back key.
//
// HandleEvent depends only on the event and this object's state (held keys, fingers, stick
// positions), so tests feed it synthetic events. Opening and closing controllers on hot-plug is
// the platform's part (Platform::PumpEvents); this class only reads their events.

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/math/vector.h"

union SDL_Event;

namespace engine {

class SdlInput {
public:
    // The window in SDL's points and its drawable area in pixels (they differ on HiDPI screens).
    struct Geometry {
        int windowWidth = 1280, windowHeight = 720;
        int drawableWidth = 1280, drawableHeight = 720;
    };
    void SetGeometry(const Geometry& geometry) { geometry_ = geometry; }
    const Geometry& geometry() const { return geometry_; }

    // Feeds one event to engine::Input; returns true when the event was an input event.
    bool HandleEvent(const SDL_Event& event);

    // Lifts every finger and the mouse (as cancelled) and releases every key, stick and button:
    // the window lost focus and will not see the matching releases.
    void ReleaseAll();

    // A controller was unplugged: its sticks and buttons no longer count.
    void ForgetController(int32_t instanceId);

    // SDL window point (origin top-left) to engine screen pixels (origin bottom-left).
    Vector2 WindowToScreen(float x, float y) const;

private:
    struct PadState {
        float stickX = 0, triggerLeft = 0, triggerRight = 0;
        bool dpadLeft = false, dpadRight = false, dpadUp = false, dpadDown = false;
        bool boost = false, brake = false, pause = false, camera = false;
        std::set<int> keys;  // key codes this controller holds down (D-pad arrows, A as Enter)
    };

    // One handler per kind of device; each returns true when the event was taken as input.
    bool HandleMouse(const SDL_Event& event);
    bool HandleFinger(const SDL_Event& event);
    bool HandleKey(const SDL_Event& event);
    bool HandlePadAxis(const SDL_Event& event);
    bool HandlePadButton(const SDL_Event& event);

    void UpdateDriving();
    int FingerId(int64_t sdlFinger, bool create);

    Geometry geometry_;
    std::set<int> keysHeld_;  // key codes fed as down and not yet released
    bool keyPause_ = false;
    std::map<int32_t, PadState> pads_;           // by joystick instance id
    std::unordered_map<int64_t, int> fingers_;   // SDL finger id -> touch id (1..)
    bool mouseDown_ = false;
    bool backHeld_ = false;
    bool padBackHeld_ = false;
    // Last values given to Input, so unchanged ones are not set again.
    float horizontal_ = 0, vertical_ = 0;
    bool boost_ = false, brake_ = false, pause_ = false, camera_ = false;
};

}  // namespace engine
