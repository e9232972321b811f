#include "packages/vehicle/player_car_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "packages/vehicle/control_bindings.h"

namespace vehicle {

ENGINE_COMPONENT(vehicle::PlayerCarControls);

namespace {

// A finger has touched the screen since the launch: this is a touch device, so the on-screen
// buttons show in every race from then on.
bool fingerSeen = false;
const engine::ProcessState::Registration resetOnRelaunch{[] { fingerSeen = false; }};

float MoveTowards(float current, float target, float maxDelta) {
    // The tolerance lets summed frame steps land on the target instead of a hair before it.
    if (std::fabs(target - current) <= maxDelta + 1e-5f) return target;
    return current + std::copysign(maxDelta, target - current);
}

struct ButtonLayout {
    const char* name;
    const char* label;
    engine::Vector2 anchor;    // screen corner the button sits in
    engine::Vector2 position;  // centre from that corner, reference units
    engine::Vector2 size;
};

// Thumbs rest at the bottom corners: steering on the left, pedals and boost on the right.
constexpr ButtonLayout LAYOUT[5] = {
    {"SteerLeft", "<", {0, 0}, {110, 110}, {160, 160}},
    {"SteerRight", ">", {0, 0}, {300, 110}, {160, 160}},
    {"Brake", "BRAKE", {1, 0}, {-300, 100}, {150, 140}},
    {"Gas", "GAS", {1, 0}, {-110, 120}, {160, 200}},
    {"Boost", "BOOST", {1, 0}, {-110, 320}, {160, 110}},
};

}  // namespace

void WriteCarInput(PlayerCarControls& controls, CarController& controller, const CarInput& input) {
    controls.input = input;
    controller.input = input;
}

PlayerCarControls::PlayerCarControls(const PlayerCarControls& other)
    : engine::Component(other), car(other.car), steerSpeed(other.steerSpeed), steerReturnSpeed(other.steerReturnSpeed) {}

PlayerCarControls::~PlayerCarControls() = default;

void PlayerCarControls::Awake() {
    if (!car) car = GetComponentInParent<CarController>(true);
}

void PlayerCarControls::OnEnable() {
    if (touchControls_) touchControls_->SetActive(true);
}

void PlayerCarControls::OnDisable() {
    // Controls that are switched off let go of the car rather than leaving a pedal pressed.
    keySteer = 0.0f;
    if (CarController* controller = car.Get()) WriteCarInput(*this, *controller, CarInput{});
    if (touchControls_) touchControls_->SetActive(false);
}

void PlayerCarControls::OnDestroy() {
    if (touchControls_) engine::Destroy(touchControls_.Get());
}

TouchDriveButton* PlayerCarControls::touchButton(TouchRole role) const {
    return touchButtons_[static_cast<int>(role)].Get();
}

void PlayerCarControls::Update() {
    UpdateTouchControls();
    if (!car) car = GetComponentInParent<CarController>(true);
    CarController* controller = car.Get();
    if (!controller) return;
    CarInput next;
    if (controller->canControl) next = ReadDevices(engine::Time::DeltaTime());
    else keySteer = 0.0f;
    WriteCarInput(*this, *controller, next);
}

CarInput PlayerCarControls::ReadDevices(float dt) {
    const ControlBindings& keys = ControlBindings::Current();
    auto touch = [this](TouchRole role) {
        TouchDriveButton* button = touchButton(role);
        return button && button->isActiveAndEnabled() && button->held();
    };
    const bool left = ControlBindings::AnyHeld(keys.steerLeft) || touch(TouchRole::SteerLeft);
    const bool right = ControlBindings::AnyHeld(keys.steerRight) || touch(TouchRole::SteerRight);
    const bool gas = ControlBindings::AnyHeld(keys.throttle) || touch(TouchRole::Gas);
    const bool brake = ControlBindings::AnyHeld(keys.brake) || touch(TouchRole::Brake);

    // Eased steering: towards the held side at steerSpeed; back to the centre at the quicker
    // steerReturnSpeed, also when the other side is pressed, so a counter-steer is quick. The
    // centre is a stop on the way: the other side then builds up at steerSpeed.
    const float target = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    const float step = std::max(0.0f, dt);
    if (target != 0.0f && keySteer * target >= 0.0f)
        keySteer = MoveTowards(keySteer, target, std::max(0.0f, steerSpeed) * step);
    else
        keySteer = MoveTowards(keySteer, 0.0f, std::max(0.0f, steerReturnSpeed) * step);
    keySteer = std::clamp(keySteer, -1.0f, 1.0f);

    const float padSteer = engine::Input::GetAxis("Horizontal");
    const float padPedal = engine::Input::GetAxis("Vertical");

    CarInput in;
    in.steer = std::fabs(padSteer) > std::fabs(keySteer) ? padSteer : keySteer;
    in.throttle = std::max(gas ? 1.0f : 0.0f, std::max(padPedal, 0.0f));
    in.brake = std::max(brake ? 1.0f : 0.0f, std::max(-padPedal, 0.0f));
    in.handbrake = ControlBindings::AnyHeld(keys.handbrake) || engine::Input::GetButton("Brake");
    in.boost = ControlBindings::AnyHeld(keys.boost) || engine::Input::GetButton("Boost") || touch(TouchRole::Boost);
    return in;
}

void PlayerCarControls::UpdateTouchControls() {
    if (touchControls_) return;
    for (int i = 0; i < engine::Input::touchCount() && !fingerSeen; ++i)
        if (engine::Input::GetTouch(i).fingerId > 0) fingerSeen = true;  // id 0 is the mouse
    const TouchControlsMode mode = ControlBindings::Current().touchControls;
    if (mode == TouchControlsMode::On || (mode == TouchControlsMode::Auto && fingerSeen)) BuildTouchControls();
}

void PlayerCarControls::BuildTouchControls() {
    engine::SceneObject* root = gameObject().scene().CreateObject("TouchControls");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortOrder = 5;  // over the race's own panels, under pop-ups and ads
    for (int i = 0; i < 5; ++i) {
        const ButtonLayout& layout = LAYOUT[i];
        engine::SceneObject* object = gameObject().scene().CreateObject(layout.name, root);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = layout.anchor;
        rect->sizeDelta = layout.size;
        rect->anchoredPosition = layout.position;
        object->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0.25f};
        touchButtons_[i] = object->AddComponent<TouchDriveButton>();

        engine::SceneObject* labelObject = gameObject().scene().CreateObject("Label", object);
        auto* labelRect = labelObject->AddComponent<engine::RectTransform>();
        labelRect->anchorMin = {0, 0};
        labelRect->anchorMax = {1, 1};
        labelRect->sizeDelta = {0, 0};
        auto* label = labelObject->AddComponent<engine::Text>();
        label->text = layout.label;
        label->fontSize = 28;
        label->alignment = engine::Text::Alignment::MiddleCenter;
        label->color = engine::Color{1, 1, 1, 0.8f};
        label->raycastTarget = false;
    }
    touchControls_ = root;
}

}  // namespace vehicle
