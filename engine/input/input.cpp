#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/process_state.h"

namespace engine {
namespace {
constexpr const char* LOG = "input";

struct Fed {
    enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, ButtonDown, ButtonUp } kind;
    int id = 0;             // finger id or key code
    Vector2 position{};
    std::string name;       // button name
};

struct State {
    std::vector<Touch> touches;   // in the order the fingers went down
    std::vector<Fed> queue;       // fed since the last BeginFrame
    std::set<int> keysHeld, keysDown, keysUp;
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, bool, std::less<>> buttons;      // held now
    std::set<std::string, std::less<>> buttonsDown, buttonsUp;  // edges of this frame
    float scrollFed = 0;   // notches fed since the last BeginFrame
    float scrollFrame = 0; // notches of this frame
};

State& S() {
    static State state;
    return state;
}

const ProcessState::Registration resetOnRelaunch{[] { Input::Reset(); }};

Touch* FindTouch(int id) {
    for (Touch& t : S().touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool IsPointer(Fed::Kind k) {
    return k == Fed::Kind::Down || k == Fed::Kind::Move || k == Fed::Kind::Up || k == Fed::Kind::Cancel;
}
bool IsKey(Fed::Kind k) { return k == Fed::Kind::KeyDown || k == Fed::Kind::KeyUp; }

void Feed(Fed fed) { S().queue.push_back(std::move(fed)); }

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::ErrorFormat(LOG, "Touch index {0} out of range (touchCount {1})", index,
                         static_cast<int>(touches.size()));
        return Touch{};
    }
    return touches[static_cast<size_t>(index)];
}

bool Input::GetKey(KeyCode key) { return S().keysHeld.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyDown(KeyCode key) { return S().keysDown.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyUp(KeyCode key) { return S().keysUp.count(static_cast<int>(key)) > 0; }

float Input::GetAxis(std::string_view name) {
    auto it = S().axes.find(name);
    return it == S().axes.end() ? 0.0f : it->second;
}

bool Input::GetButton(std::string_view name) {
    auto it = S().buttons.find(name);
    return it != S().buttons.end() && it->second;
}
bool Input::GetButtonDown(std::string_view name) { return S().buttonsDown.count(name) > 0; }
bool Input::GetButtonUp(std::string_view name) { return S().buttonsUp.count(name) > 0; }

namespace {

// Clears what the previous frame saw: ended touches go, the rest stand still, edges and the
// scroll of that frame are forgotten, and the scroll fed since becomes this frame's.
void EndPreviousFrame(State& s) {
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.keysDown.clear();
    s.keysUp.clear();
    s.buttonsDown.clear();
    s.buttonsUp.clear();
    s.scrollFrame = std::isfinite(s.scrollFed) ? s.scrollFed : 0.0f;
    s.scrollFed = 0;
}

// The channels (fingers, keys, buttons) that have had a begin or end this frame, and those whose
// later feeds wait for the next frame. Each Apply returns false when the feed must wait.
struct FrameEdges {
    std::set<int> heldBackFingers, heldBackKeys, edgedFingers, edgedKeys;
    std::set<std::string, std::less<>> heldBackButtons, edgedButtons;

    bool ApplyPointer(State& s, const Fed& fed) {
        if (heldBackFingers.count(fed.id)) return false;
        Touch* touch = FindTouch(fed.id);
        const bool edge = fed.kind != Fed::Kind::Move;
        if (edge && touch && edgedFingers.count(fed.id)) {
            heldBackFingers.insert(fed.id);
            return false;
        }
        switch (fed.kind) {
            case Fed::Kind::Down:
                if (touch) break;  // already down
                s.touches.push_back(Touch{fed.id, fed.position, {}, TouchPhase::Began});
                edgedFingers.insert(fed.id);
                break;
            case Fed::Kind::Move:
                if (!touch || fed.position == touch->position) break;
                if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) break;
                touch->deltaPosition += fed.position - touch->position;
                touch->position = fed.position;
                if (touch->phase == TouchPhase::Stationary) touch->phase = TouchPhase::Moved;
                break;
            case Fed::Kind::Up:
            case Fed::Kind::Cancel:
                if (!touch) break;
                if (fed.kind == Fed::Kind::Up) {
                    touch->deltaPosition += fed.position - touch->position;
                    touch->position = fed.position;
                }
                touch->phase = fed.kind == Fed::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                edgedFingers.insert(fed.id);
                break;
            default: break;
        }
        return true;
    }

    bool ApplyKey(State& s, const Fed& fed) {
        if (heldBackKeys.count(fed.id) || edgedKeys.count(fed.id)) {
            heldBackKeys.insert(fed.id);
            return false;
        }
        if (fed.kind == Fed::Kind::KeyDown) {
            if (s.keysHeld.insert(fed.id).second) s.keysDown.insert(fed.id);
        } else {
            // A release counts even when the press was not seen (the back key of a device
            // reports only its release).
            s.keysHeld.erase(fed.id);
            s.keysUp.insert(fed.id);
        }
        edgedKeys.insert(fed.id);
        return true;
    }

    bool ApplyButton(State& s, const Fed& fed) {
        if (heldBackButtons.count(fed.name) || edgedButtons.count(fed.name)) {
            heldBackButtons.insert(fed.name);
            return false;
        }
        bool& held = s.buttons[fed.name];
        const bool press = fed.kind == Fed::Kind::ButtonDown;
        if (held == press) return true;  // no change
        held = press;
        (press ? s.buttonsDown : s.buttonsUp).insert(fed.name);
        edgedButtons.insert(fed.name);
        return true;
    }
};

}  // namespace

void Input::BeginFrame() {
    State& s = S();
    EndPreviousFrame(s);

    // Apply what was fed. A channel (finger, key, button) takes at most one begin or end per
    // frame: a second one waits for the next frame with everything fed after it on that channel,
    // so each phase is seen in a frame of its own.
    std::vector<Fed> later;
    FrameEdges edges;
    for (Fed& fed : s.queue) {
        const bool applied = IsPointer(fed.kind) ? edges.ApplyPointer(s, fed)
                             : IsKey(fed.kind)   ? edges.ApplyKey(s, fed)
                                                 : edges.ApplyButton(s, fed);
        if (!applied) later.push_back(std::move(fed));
    }
    s.queue = std::move(later);
}

void Input::PointerDown(int id, Vector2 position) { Feed({Fed::Kind::Down, id, position, {}}); }
void Input::PointerMove(int id, Vector2 position) { Feed({Fed::Kind::Move, id, position, {}}); }
void Input::PointerUp(int id, Vector2 position) { Feed({Fed::Kind::Up, id, position, {}}); }
void Input::PointerCancel(int id) { Feed({Fed::Kind::Cancel, id, {}, {}}); }

void Input::KeyDown(KeyCode key) { Feed({Fed::Kind::KeyDown, static_cast<int>(key), {}, {}}); }
void Input::KeyUp(KeyCode key) { Feed({Fed::Kind::KeyUp, static_cast<int>(key), {}, {}}); }
void Input::PressBack() { KeyUp(KeyCode::Escape); }

void Input::Scroll(float notches) {
    if (std::isfinite(notches)) S().scrollFed += notches;
}

float Input::mouseScrollDelta() { return S().scrollFrame; }

void Input::DiscardKeyEdges() {
    State& s = S();
    s.keysDown.clear();
    s.keysUp.clear();
    s.buttonsDown.clear();
    s.buttonsUp.clear();
}

void Input::SetAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) value = 0.0f;
    S().axes[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::SetButton(std::string_view name, bool held) {
    Feed({held ? Fed::Kind::ButtonDown : Fed::Kind::ButtonUp, 0, {}, std::string(name)});
}

void Input::Reset() { S() = State{}; }

}  // namespace engine
