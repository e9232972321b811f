#pragma once
// PlayerCarControls: the player's hands on the car. Each frame it turns the keyboard (the keys of
// ControlBindings), a game controller (the "Horizontal" and "Vertical" axes, the "Brake" and
// "Boost" buttons) and the on-screen touch buttons into a CarInput and hands it to the car's
// CarController. It sits on the player's car (or an object below it) and finds the controller
// above itself when `car` is not authored.
//
// Keys and touch buttons are all-or-nothing, so their steering is eased: it swings towards full
// lock at `steerSpeed` and back to the centre at the quicker `steerReturnSpeed`, as a player
// expects from keyboard steering. A controller's stick is already gradual and is taken as it is;
// when both steer, the one turned further wins. While the car's canControl is clear (before the
// start, after the finish) the input is neutral and the eased steering is back at the centre.
//
// The touch buttons (steer left and right at the bottom left; brake, gas and boost at the bottom
// right) are built on first need: at once with touch-controls = on, once a finger touches the
// screen with auto (a mouse click is no finger), never with off.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/car_input.h"
#include "packages/vehicle/touch_drive_button.h"

namespace vehicle {

class PlayerCarControls : public engine::Component {
public:
    // ---- authored ----------------------------------------------------------------------------
    engine::Ref<CarController> car;  // none: the controller on this object or above it
    float steerSpeed = 3.0f;         // share of full lock per second while a steer key is held
    float steerReturnSpeed = 5.0f;   // share of full lock per second back towards the centre

    template <class F> void Fields(F&& f) {
        f("car", car);
        f("steerSpeed", steerSpeed);
        f("steerReturnSpeed", steerReturnSpeed);
    }

    // ---- state -------------------------------------------------------------------------------
    CarInput input;          // what was last handed to the car
    float keySteer = 0.0f;   // eased keyboard and touch steering, -1..1

    PlayerCarControls() = default;
    PlayerCarControls(const PlayerCarControls& other);
    ~PlayerCarControls() override;

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The touch buttons, built on first need; nullptr while none are shown.
    engine::SceneObject* touchControls() const { return touchControls_.Get(); }
    // The five buttons by role; nullptr before they are built.
    enum class TouchRole { SteerLeft = 0, SteerRight, Brake, Gas, Boost };
    TouchDriveButton* touchButton(TouchRole role) const;

private:
    CarInput ReadDevices(float dt);
    void UpdateTouchControls();
    void BuildTouchControls();

    engine::Ref<engine::SceneObject> touchControls_;
    engine::Ref<TouchDriveButton> touchButtons_[5];
};

// Hands the input to the car. The one place where the controls meet the driving model.
void WriteCarInput(PlayerCarControls& controls, CarController& controller, const CarInput& input);

}  // namespace vehicle
