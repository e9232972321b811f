#include "engine/platform/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace engine {

namespace {

// Stick travel (share of full) that reads as centred: worn sticks rest a little off centre.
constexpr float STICK_DEAD_ZONE = 0.15f;

float StickValue(Sint16 raw) {
    const float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) < STICK_DEAD_ZONE) return 0.0f;
    // Rescaled so the value still runs smoothly from 0 at the edge of the dead zone to 1.
    return std::copysign((std::fabs(v) - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE), v);
}

float TriggerValue(Sint16 raw) {
    const float v = std::clamp(raw / 32767.0f, 0.0f, 1.0f);
    return v < STICK_DEAD_ZONE ? 0.0f : (v - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE);
}

float Combine(float a, float b) { return std::clamp(a + b, -1.0f, 1.0f); }

}  // namespace

Vector2 SdlInput::WindowToScreen(float x, float y) const {
    const float sx = geometry_.windowWidth > 0
                         ? static_cast<float>(geometry_.drawableWidth) / static_cast<float>(geometry_.windowWidth)
                         : 1.0f;
    const float sy = geometry_.windowHeight > 0
                         ? static_cast<float>(geometry_.drawableHeight) / static_cast<float>(geometry_.windowHeight)
                         : 1.0f;
    return {x * sx, static_cast<float>(geometry_.drawableHeight) - y * sy};
}

int SdlInput::FingerId(int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The smallest free id from 1 (0 is the mouse), so ids stay small like a phone's.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& entry) { return entry.second == id; })) ++id;
    fingers_[sdlFinger] = id;
    return id;
}

bool SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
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
        case SDL_MOUSEWHEEL: {
            const float notches = static_cast<float>(event.wheel.y);
            Input::Scroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            if (mouseDown_)
                Input::PointerMove(0, WindowToScreen(static_cast<float>(event.motion.x),
                                                     static_cast<float>(event.motion.y)));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are shares of the window (0..1, from the top-left).
            const Vector2 p{event.tfinger.x * static_cast<float>(geometry_.drawableWidth),
                            (1.0f - event.tfinger.y) * static_cast<float>(geometry_.drawableHeight)};
            const int64_t finger = static_cast<int64_t>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                Input::PointerDown(FingerId(finger, true), p);
            } else if (event.type == SDL_FINGERMOTION) {
                if (int id = FingerId(finger, false); id > 0) Input::PointerMove(id, p);
            } else if (int id = FingerId(finger, false); id > 0) {
                Input::PointerUp(id, p);
                fingers_.erase(finger);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            if (down && event.key.repeat) return true;  // held keys repeat; the state is already set
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    if (down) {
                        backHeld_ = true;
                        Input::KeyDown(KeyCode::Escape);
                    } else if (backHeld_) {
                        backHeld_ = false;
                        Input::KeyUp(KeyCode::Escape);
                    }
                    return true;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: down ? Input::KeyDown(KeyCode::Return) : Input::KeyUp(KeyCode::Return); return true;
                case SDLK_BACKSPACE:
                    down ? Input::KeyDown(KeyCode::Backspace) : Input::KeyUp(KeyCode::Backspace);
                    return true;
                case SDLK_LEFT:
                    down ? Input::KeyDown(KeyCode::LeftArrow) : Input::KeyUp(KeyCode::LeftArrow);
                    [[fallthrough]];
                case SDLK_a: keys_.left = down; break;
                case SDLK_RIGHT:
                    down ? Input::KeyDown(KeyCode::RightArrow) : Input::KeyUp(KeyCode::RightArrow);
                    [[fallthrough]];
                case SDLK_d: keys_.right = down; break;
                case SDLK_UP:
                    down ? Input::KeyDown(KeyCode::UpArrow) : Input::KeyUp(KeyCode::UpArrow);
                    [[fallthrough]];
                case SDLK_w: keys_.up = down; break;
                case SDLK_DOWN:
                    down ? Input::KeyDown(KeyCode::DownArrow) : Input::KeyUp(KeyCode::DownArrow);
                    [[fallthrough]];
                case SDLK_s: keys_.down = down; break;
                case SDLK_LSHIFT:
                case SDLK_RSHIFT: keys_.boost = down; break;
                case SDLK_SPACE:
                    keys_.brake = down;
                    down ? Input::KeyDown(KeyCode::Space) : Input::KeyUp(KeyCode::Space);
                    break;
                case SDLK_p: keys_.pause = down; break;
                default: return false;
            }
            UpdateDriving();
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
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
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            PadState& pad = pads_[event.cbutton.which];
            // Menus read the D-pad as the arrow keys and A as Enter.
            auto key = [down](KeyCode code) { down ? Input::KeyDown(code) : Input::KeyUp(code); };
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key(KeyCode::LeftArrow); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key(KeyCode::RightArrow); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: key(KeyCode::UpArrow); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key(KeyCode::DownArrow); break;
                case SDL_CONTROLLER_BUTTON_A: key(KeyCode::Return); break;
                default: break;
            }
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.dpadLeft = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.dpadRight = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.dpadUp = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.dpadDown = down; break;
                case SDL_CONTROLLER_BUTTON_A: pad.boost = down; break;
                case SDL_CONTROLLER_BUTTON_X: pad.brake = down; break;
                case SDL_CONTROLLER_BUTTON_START: pad.pause = down; break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                    if (down) {
                        padBackHeld_ = true;
                        Input::KeyDown(KeyCode::Escape);
                    } else if (padBackHeld_) {
                        padBackHeld_ = false;
                        Input::KeyUp(KeyCode::Escape);
                    }
                    return true;
                default: return true;
            }
            UpdateDriving();
            return true;
        }
        default: return false;
    }
}

void SdlInput::UpdateDriving() {
    float padSteer = 0, padPedal = 0;
    bool padBoost = false, padBrake = false, padPause = false;
    for (const auto& [id, pad] : pads_) {
        const float steer = pad.stickX + (pad.dpadRight ? 1.0f : 0.0f) - (pad.dpadLeft ? 1.0f : 0.0f);
        const float pedal = pad.triggerRight - pad.triggerLeft + (pad.dpadUp ? 1.0f : 0.0f) - (pad.dpadDown ? 1.0f : 0.0f);
        // With two controllers the one pushed further wins, rather than the two cancelling out.
        if (std::fabs(steer) > std::fabs(padSteer)) padSteer = std::clamp(steer, -1.0f, 1.0f);
        if (std::fabs(pedal) > std::fabs(padPedal)) padPedal = std::clamp(pedal, -1.0f, 1.0f);
        padBoost = padBoost || pad.boost;
        padBrake = padBrake || pad.brake;
        padPause = padPause || pad.pause;
    }
    const float keySteer = (keys_.right ? 1.0f : 0.0f) - (keys_.left ? 1.0f : 0.0f);
    const float keyPedal = (keys_.up ? 1.0f : 0.0f) - (keys_.down ? 1.0f : 0.0f);
    const float horizontal = Combine(keySteer, padSteer), vertical = Combine(keyPedal, padPedal);
    const bool boost = keys_.boost || padBoost, brake = keys_.brake || padBrake, pause = keys_.pause || padPause;
    if (horizontal != horizontal_) Input::SetAxis("Horizontal", horizontal_ = horizontal);
    if (vertical != vertical_) Input::SetAxis("Vertical", vertical_ = vertical);
    if (boost != boost_) Input::SetButton("Boost", boost_ = boost);
    if (brake != brake_) Input::SetButton("Brake", brake_ = brake);
    if (pause != pause_) Input::SetButton("Pause", pause_ = pause);
}

void SdlInput::ReleaseAll() {
    if (mouseDown_) Input::PointerCancel(0);
    mouseDown_ = false;
    for (const auto& [finger, id] : fingers_) Input::PointerCancel(id);
    fingers_.clear();
    // The back key is not released here: a release would read as a back press the player never
    // made. Its next press and release work as usual.
    backHeld_ = padBackHeld_ = false;
    if (keys_.brake) Input::KeyUp(KeyCode::Space);
    keys_ = {};
    pads_.clear();
    UpdateDriving();
}

void SdlInput::ForgetController(int32_t instanceId) {
    pads_.erase(instanceId);
    UpdateDriving();
}

}  // namespace engine
