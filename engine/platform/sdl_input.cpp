/*
 * Turns SDL events into calls on Input. HandleEvent picks a handler by event type. Mouse, finger
 * and key handlers call Input directly, while controller handlers record sticks, triggers and
 * buttons in pads_, from which UpdateDriving works out the axes and buttons and passes on those
 * that changed. The held flags, sets and finger map pair each release with a recorded press, so a
 * release without one is dropped. ReleaseAll and ForgetController empty that state, after which
 * UpdateDriving must run. Touch positions depend on geometry_, which has to match the window.
 */
#include "engine/platform/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace engine {

namespace {

// Stick travel (share of full) that reads as centred: worn sticks rest a little off centre.
constexpr float STICK_DEAD_ZONE = 0.15f;

// The raw range reaches -32768, slightly past -1 after the division, hence the clamp. Raw 16384 is
// about 0.5 and gives (0.5 - 0.15) / 0.85, about 0.41; raw 3277, about 0.1, gives 0.
float StickValue(Sint16 raw) {
    const float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) < STICK_DEAD_ZONE) return 0.0f;
    // Rescaled so the value still runs smoothly from 0 at the edge of the dead zone to 1.
    return std::copysign((std::fabs(v) - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE), v);
}

// One-sided version of StickValue: negative raw values clamp to 0, so there is no sign to restore.
float TriggerValue(Sint16 raw) {
    const float v = std::clamp(raw / 32767.0f, 0.0f, 1.0f);
    return v < STICK_DEAD_ZONE ? 0.0f : (v - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE);
}

// Key codes are the platform's own.
static_assert(static_cast<int>(KeyCode::UpArrow) == SDLK_UP && static_cast<int>(KeyCode::LeftArrow) == SDLK_LEFT);
// HandleKey casts SDL key codes straight to KeyCode, so a differing value would send the wrong
// key. These samples stop the build instead.
static_assert(static_cast<int>(KeyCode::DownArrow) == SDLK_DOWN && static_cast<int>(KeyCode::RightArrow) == SDLK_RIGHT);
static_assert(static_cast<int>(KeyCode::LeftShift) == SDLK_LSHIFT && static_cast<int>(KeyCode::RightShift) == SDLK_RSHIFT);
static_assert(static_cast<int>(KeyCode::LeftControl) == SDLK_LCTRL && static_cast<int>(KeyCode::RightAlt) == SDLK_RALT);
static_assert(static_cast<int>(KeyCode::A) == SDLK_a && static_cast<int>(KeyCode::Z) == SDLK_z);
static_assert(static_cast<int>(KeyCode::Alpha9) == SDLK_9 && static_cast<int>(KeyCode::Tab) == SDLK_TAB);
static_assert(static_cast<int>(KeyCode::Return) == SDLK_RETURN && static_cast<int>(KeyCode::Backspace) == SDLK_BACKSPACE);

}  // namespace

// Scales each axis from points to pixels, then flips y. With a 1280x720 window on a 2560x1440
// drawable, (100, 50) becomes (200, 1440 - 100) = (200, 1340).
Vector2 SdlInput::WindowToScreen(float x, float y) const {
    // A window size of 0 falls back to scale 1 instead of dividing by zero.
    const float sx = geometry_.windowWidth > 0
                         ? static_cast<float>(geometry_.drawableWidth) / static_cast<float>(geometry_.windowWidth)
                         : 1.0f;
    const float sy = geometry_.windowHeight > 0
                         ? static_cast<float>(geometry_.drawableHeight) / static_cast<float>(geometry_.windowHeight)
                         : 1.0f;
    return {x * sx, static_cast<float>(geometry_.drawableHeight) - y * sy};
}

// Gives -1 for an unknown finger unless create is set. Only a finger going down sets it, so a move
// or lift arriving after ReleaseAll cannot start a new touch.
int SdlInput::FingerId(int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The smallest free id from 1 (0 is the mouse), so ids stay small like a phone's.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& entry) { return entry.second == id; })) ++id;
    // Storing the id keeps it taken until the finger lifts. With ids 1 and 3 in use, the search
    // above stops at 2.
    fingers_[sdlFinger] = id;
    return id;
}

// True does not mean Input was called: key repeats and mouse moves with no button held also return
// true.
bool SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_MOUSEMOTION: return HandleMouse(event);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: return HandleFinger(event);
        case SDL_KEYDOWN:
        case SDL_KEYUP: return HandleKey(event);
        case SDL_CONTROLLERAXISMOTION: return HandlePadAxis(event);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return HandlePadButton(event);
        default: return false;
    }
}

bool SdlInput::HandleMouse(const SDL_Event& event) {
    if (event.type == SDL_MOUSEWHEEL) {
        const float notches = static_cast<float>(event.wheel.y);
        // SDL reverses the sign when the system scrolls the flipped way, so negating restores it:
        // -2 flipped is sent as 2.
        Input::Scroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
        return true;
    }
    if (event.type == SDL_MOUSEMOTION) {
        // Motion that SDL emulates from a finger is refused, as that finger already moves its own
        // touch.
        if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
        // Touch 0 exists only while the left button is held, so hovering sends nothing.
        if (mouseDown_)
            Input::PointerMove(0, WindowToScreen(static_cast<float>(event.motion.x),
                                                 static_cast<float>(event.motion.y)));
        return true;
    }
    // Touches also arrive as emulated mouse events; they are taken as fingers instead.
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
    const Vector2 p = WindowToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouseDown_ = true;
        Input::PointerDown(0, p);
    } else if (mouseDown_) {
        mouseDown_ = false;
        Input::PointerUp(0, p);
    }
    return true;
}

// Shares scale directly by the drawable size, so WindowToScreen is not used. At 1280x720, (0.25,
// 0.25) becomes (320, 540).
bool SdlInput::HandleFinger(const SDL_Event& event) {
    // Finger positions are shares of the window (0..1, from the top-left).
    const Vector2 p{event.tfinger.x * static_cast<float>(geometry_.drawableWidth),
                    (1.0f - event.tfinger.y) * static_cast<float>(geometry_.drawableHeight)};
    const int64_t finger = static_cast<int64_t>(event.tfinger.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        Input::PointerDown(FingerId(finger, true), p);
    } else if (event.type == SDL_FINGERMOTION) {
        // Ids start at 1, so this test drops the -1 of an unknown finger.
        if (int id = FingerId(finger, false); id > 0) Input::PointerMove(id, p);
    } else if (int id = FingerId(finger, false); id > 0) {
        Input::PointerUp(id, p);
        fingers_.erase(finger);
    }
    return true;
}

bool SdlInput::HandleKey(const SDL_Event& event) {
    const bool down = event.type == SDL_KEYDOWN;
    if (down && event.key.repeat) return true;  // held keys repeat; the state is already set
    const SDL_Keycode sym = event.key.keysym.sym;
    // Both keys share backHeld_: with both held, the first release sends the KeyUp and the second
    // sends nothing.
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        if (down) {
            backHeld_ = true;
            Input::KeyDown(KeyCode::Escape);
        } else if (backHeld_) {
            backHeld_ = false;
            Input::KeyUp(KeyCode::Escape);
        }
        return true;
    }
    // Every other key goes through under its own code; the driving controls read the
    // keys the player bound, so the keyboard drives no axis here.
    const KeyCode code = sym == SDLK_KP_ENTER ? KeyCode::Return : static_cast<KeyCode>(sym);
    if (down) {
        // The insert succeeds only for a code not yet held, so a repeated press is sent once.
        // Keypad Enter and Return share one code here.
        if (keysHeld_.insert(static_cast<int>(code)).second) Input::KeyDown(code);
    } else if (keysHeld_.erase(static_cast<int>(code))) {
        Input::KeyUp(code);
    }
    // P also holds the Pause button, besides being sent as a key. Its flag is separate from the
    // controllers' so that letting go of one leaves Pause on while the other is held.
    if (sym == SDLK_p) {
        keyPause_ = down;
        UpdateDriving();
    }
    return true;
}

bool SdlInput::HandlePadAxis(const SDL_Event& event) {
    // The first event from a controller creates its neutral state here.
    PadState& pad = pads_[event.caxis.which];
    switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: pad.stickX = StickValue(event.caxis.value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pad.triggerLeft = TriggerValue(event.caxis.value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad.triggerRight = TriggerValue(event.caxis.value); break;
        default: return true;
    }
    UpdateDriving();
    return true;
}

bool SdlInput::HandlePadButton(const SDL_Event& event) {
    const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
    PadState& pad = pads_[event.cbutton.which];
    // Menus read the D-pad as the arrow keys and A as Enter.
    auto key = [down, &pad](KeyCode code) {
        if (down) {
            // The set belongs to this controller, so ForgetController can release exactly the keys
            // it holds.
            if (pad.keys.insert(static_cast<int>(code)).second) Input::KeyDown(code);
        } else if (pad.keys.erase(static_cast<int>(code))) {
            Input::KeyUp(code);
        }
    };
    switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key(KeyCode::LeftArrow); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key(KeyCode::RightArrow); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: key(KeyCode::UpArrow); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key(KeyCode::DownArrow); break;
        case SDL_CONTROLLER_BUTTON_A: key(KeyCode::Return); break;
        default: break;
    }
    // The D-pad and A appear in both switches: one press sends a menu key and also changes the
    // driving state.
    switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.dpadLeft = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.dpadRight = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.dpadUp = down; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.dpadDown = down; break;
        case SDL_CONTROLLER_BUTTON_A: pad.boost = down; break;
        case SDL_CONTROLLER_BUTTON_X: pad.brake = down; break;
        case SDL_CONTROLLER_BUTTON_START: pad.pause = down; break;
        case SDL_CONTROLLER_BUTTON_Y: pad.camera = down; break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            if (down) {
                padBackHeld_ = true;
                Input::KeyDown(KeyCode::Escape);
            } else if (padBackHeld_) {
                padBackHeld_ = false;
                Input::KeyUp(KeyCode::Escape);
            }
            // The back key is no part of the driving state, so UpdateDriving is skipped.
            return true;
        default: return true;
    }
    UpdateDriving();
    return true;
}

// Recomputes everything from the stored state instead of applying one event's change, so a removed
// controller simply stops counting.
void SdlInput::UpdateDriving() {
    float padSteer = 0, padPedal = 0;
    bool padBoost = false, padBrake = false, padPause = false, padCamera = false;
    for (const auto& [id, pad] : pads_) {
        // Stick and D-pad add up: stick 0.5 with D-pad left gives -0.5.
        const float steer = pad.stickX + (pad.dpadRight ? 1.0f : 0.0f) - (pad.dpadLeft ? 1.0f : 0.0f);
        const float pedal = pad.triggerRight - pad.triggerLeft + (pad.dpadUp ? 1.0f : 0.0f) - (pad.dpadDown ? 1.0f : 0.0f);
        // With two controllers the one pushed further wins, rather than the two cancelling out.
        if (std::fabs(steer) > std::fabs(padSteer)) padSteer = std::clamp(steer, -1.0f, 1.0f);
        // Equal pushes keep the controller with the lower instance id, which the map visits first:
        // 0.6 then -0.6 stays 0.6.
        if (std::fabs(pedal) > std::fabs(padPedal)) padPedal = std::clamp(pedal, -1.0f, 1.0f);
        padBoost = padBoost || pad.boost;
        padBrake = padBrake || pad.brake;
        padPause = padPause || pad.pause;
        padCamera = padCamera || pad.camera;
    }
    const float horizontal = padSteer, vertical = padPedal;
    const bool boost = padBoost, brake = padBrake, pause = keyPause_ || padPause, camera = padCamera;
    // The assignment inside each call stores what was sent, so the next comparison is against the
    // value Input last received.
    if (horizontal != horizontal_) Input::SetAxis("Horizontal", horizontal_ = horizontal);
    if (vertical != vertical_) Input::SetAxis("Vertical", vertical_ = vertical);
    if (boost != boost_) Input::SetButton("Boost", boost_ = boost);
    if (brake != brake_) Input::SetButton("Brake", brake_ = brake);
    if (pause != pause_) Input::SetButton("Pause", pause_ = pause);
    if (camera != camera_) Input::SetButton("Camera", camera_ = camera);
}

void SdlInput::ReleaseAll() {
    if (mouseDown_) Input::PointerCancel(0);
    mouseDown_ = false;
    for (const auto& [finger, id] : fingers_) Input::PointerCancel(id);
    fingers_.clear();
    // The back key is not released here: a release would read as a back press the player never
    // made. Its next press and release work as usual.
    backHeld_ = padBackHeld_ = false;
    for (int key : keysHeld_) Input::KeyUp(static_cast<KeyCode>(key));
    // With the set empty, a late release of one of these keys is not sent a second time.
    keysHeld_.clear();
    keyPause_ = false;
    for (const auto& [id, pad] : pads_)
        for (int key : pad.keys) Input::KeyUp(static_cast<KeyCode>(key));
    pads_.clear();
    // Has to follow the clearing of keyPause_ and pads_: it then finds zero and false throughout
    // and sends them for whatever was still on.
    UpdateDriving();
}

void SdlInput::ForgetController(int32_t instanceId) {
    // An unplugged controller's held D-pad would otherwise stay an arrow key held down.
    if (auto it = pads_.find(instanceId); it != pads_.end())
        for (int key : it->second.keys) Input::KeyUp(static_cast<KeyCode>(key));
    // Erased after the loop that reads its keys and before UpdateDriving, which would otherwise
    // still count its stick. An unknown id changes nothing.
    pads_.erase(instanceId);
    UpdateDriving();
}

}  // namespace engine
