/*
 * Drives the player's controls through simulated keys, controller axes, buttons and fingers, and
 * checks the car input that comes out. Each test sets some input state, runs frames so that the
 * controls pick it up, and then reads the result. Input stays held from frame to frame until it is
 * released, so the order of presses, releases and frames matters. Expected steering values rest on
 * a step of 1/60 second, and a simulated relaunch around each test clears process-wide input and
 * bindings.
 */
#include "packages/vehicle/player_car_controls.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "packages/vehicle/control_bindings.h"

namespace {

using engine::Input;
using engine::KeyCode;
using vehicle::CarController;
using vehicle::CarInput;
using vehicle::ControlBindings;
using vehicle::PlayerCarControls;
using Role = vehicle::PlayerCarControls::TouchRole;

// The player's car: a controller on the car, the controls on an object below it (as the car
// templates carry them).
class PlayerCarControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::SimulateRelaunch();
        engine::EventSystem::Reset();
        // Runs the event system as the input part of each frame; the touch buttons depend on it to
        // receive the pointer events that the tests send.
        runtime.inputStep = [] { engine::EventSystem::InputStep(); };
        car = runtime.CreateObject("Car");
        controller = car->AddComponent<CarController>();
        controls = runtime.CreateObject("PlayerControls", car)->AddComponent<PlayerCarControls>();
        runtime.RunFrame();  // the first frame, so every later one has a full time step
    }
    void TearDown() override {
        engine::ProcessState::SimulateRelaunch();
        engine::EventSystem::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.RunFrame();
    }
    // Releases everything the test holds.
    void LetGo() {
        for (KeyCode key : held) Input::KeyUp(key);
        held.clear();
        Input::SetAxis("Horizontal", 0);
        Input::SetAxis("Vertical", 0);
        Input::SetButton("Brake", false);
        Input::SetButton("Boost", false);
        keySteerBefore = controls->keySteer;
        // Long enough for steering to centre: from full lock at 5 per second and 60 frames a
        // second it takes 12 frames.
        Frames(30);
    }
    // Keys pressed here are remembered so that LetGo can release them; keys pressed directly
    // through Input are not.
    void Hold(std::initializer_list<KeyCode> keys) {
        for (KeyCode key : keys) {
            Input::KeyDown(key);
            held.push_back(key);
        }
    }
    // The centre of a touch button in world coordinates, used as the point where a finger goes
    // down. The buttons must already exist, so check touchControls() first.
    engine::Vector2 CentreOf(Role role) const {
        engine::Rect r = controls->touchButton(role)->GetComponent<engine::RectTransform>()->GetWorldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    engine::Runtime runtime;
    engine::SceneObject* car = nullptr;
    CarController* controller = nullptr;
    PlayerCarControls* controls = nullptr;
    std::vector<KeyCode> held;
    float keySteerBefore = 0;
};

TEST_F(PlayerCarControlsTest, KeysAndControllerMakeTheCarInput) {
    struct Case {
        const char* label;
        std::initializer_list<KeyCode> keys;
        // padSteer goes to the "Horizontal" axis and padPedal to "Vertical", where a positive
        // value is throttle and a negative one brake: -0.8 gives brake 0.8 and no throttle.
        float padSteer, padPedal;
        bool padHandbrake, padBoost;
        CarInput expected;  // throttle, brake, steer, handbrake, boost
    };
    // Throttle and brake are separate, so W and S together give 1 on both instead of cancelling
    // out. Where a key and a pedal work the same control the larger value counts: 1 from the key
    // beats 0.3.
    const Case cases[] = {
        {"nothing", {}, 0, 0, false, false, {}},
        {"up arrow", {KeyCode::UpArrow}, 0, 0, false, false, {1, 0, 0, false, false}},
        {"w and s together", {KeyCode::W, KeyCode::S}, 0, 0, false, false, {1, 1, 0, false, false}},
        {"down arrow", {KeyCode::DownArrow}, 0, 0, false, false, {0, 1, 0, false, false}},
        {"space", {KeyCode::Space}, 0, 0, false, false, {0, 0, 0, true, false}},
        {"right shift", {KeyCode::RightShift}, 0, 0, false, false, {0, 0, 0, false, true}},
        {"stick and right trigger", {}, 0.5f, 0.6f, false, false, {0.6f, 0, 0.5f, false, false}},
        {"left trigger", {}, -0.25f, -0.8f, false, false, {0, 0.8f, -0.25f, false, false}},
        {"controller buttons", {}, 0, 0, true, true, {0, 0, 0, true, true}},
        {"a key beats a light pedal", {KeyCode::UpArrow}, 0, 0.3f, false, false, {1, 0, 0, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Hold(c.keys);
        Input::SetAxis("Horizontal", c.padSteer);
        Input::SetAxis("Vertical", c.padPedal);
        Input::SetButton("Brake", c.padHandbrake);
        Input::SetButton("Boost", c.padBoost);
        Frames(1);
        EXPECT_EQ(controls->input, c.expected);
        LetGo();
        // Also keeps the cases independent, since the next one starts from whatever this one left
        // behind.
        EXPECT_EQ(controls->input, CarInput{}) << "all released";
    }
}

TEST_F(PlayerCarControlsTest, KeyboardSteeringEasesInAndOut) {
    // 60 frames a second; towards lock at 3 per second, back to the centre at 5.
    struct Step {
        const char* label;
        std::initializer_list<KeyCode> press, release;
        int frames;
        float steer;
    };
    // Each step carries on from the one before. One frame towards lock adds 3/60 = 0.05, so 1 + 9
    // frames give 0.5, and 30 more stop at 1. Going back takes off 5/60 a frame, so 6 frames
    // remove 0.5. Counter-steering uses that quicker rate up to the centre, then 10 frames at 0.05
    // reach -0.5.
    const Step steps[] = {
        {"one frame of right", {KeyCode::RightArrow}, {}, 1, 0.05f},
        {"half a lock", {}, {}, 9, 0.5f},
        {"full lock and no further", {}, {}, 30, 1.0f},
        {"let go: back quicker", {}, {KeyCode::RightArrow}, 6, 0.5f},
        {"counter-steer crosses the centre quickly", {KeyCode::A}, {}, 6, 0.0f},
        {"then builds up at the steer speed", {}, {}, 10, -0.5f},
        {"both sides: back to the centre", {KeyCode::D}, {}, 6, 0.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        // Keys stay down until a later step releases them: A and D are both still held after the
        // loop, and the stick checks below rely on that.
        for (KeyCode key : s.press) Input::KeyDown(key);
        for (KeyCode key : s.release) Input::KeyUp(key);
        Frames(s.frames);
        EXPECT_NEAR(controls->input.steer, s.steer, 1e-4f);
    }
    // A stick turned further than the eased keys wins, and the other way round.
    Input::SetAxis("Horizontal", 0.7f);
    Frames(1);
    EXPECT_FLOAT_EQ(controls->input.steer, 0.7f);
    // Only A is left, which needs 20 frames from the centre to full lock. The larger deflection
    // wins whatever its sign, so -1 beats 0.7.
    Input::KeyUp(KeyCode::D);
    Frames(60);
    EXPECT_NEAR(controls->input.steer, -1.0f, 1e-4f) << "full left lock on the keys beats 0.7 on the stick";
}

TEST_F(PlayerCarControlsTest, NoControlMeansNeutralInput) {
    Input::KeyDown(KeyCode::UpArrow);
    Input::KeyDown(KeyCode::RightArrow);
    Input::KeyDown(KeyCode::LeftShift);
    Input::SetAxis("Vertical", -1);
    Frames(10);
    EXPECT_GT(controls->input.steer, 0.0f);

    controller->canControl = false;  // before the start, after the finish
    Frames(1);
    EXPECT_EQ(controls->input, CarInput{});
    // The eased key value must be cleared along with the input; otherwise steering would resume
    // from its old angle and not from 0.05 on the first frame back.
    EXPECT_EQ(controls->keySteer, 0.0f);

    controller->canControl = true;
    Frames(1);
    EXPECT_NEAR(controls->input.steer, 0.05f, 1e-4f) << "steering starts again from the centre";
    EXPECT_EQ(controls->input.throttle, 1.0f);

    // No frame runs between this and the check, so switching off has to clear the input by itself.
    controls->SetEnabled(false);
    EXPECT_EQ(controls->input, CarInput{}) << "switched-off controls let go of the car";
}

TEST_F(PlayerCarControlsTest, BoundKeysReplaceTheDefaults) {
    // These bindings are process-wide; the relaunch in TearDown puts the defaults back for the
    // next test.
    ControlBindings::Use(vehicle::ParseControls("throttle = j\nsteer-right = l", "controls.txt").bindings);
    Input::KeyDown(KeyCode::UpArrow);
    Input::KeyDown(KeyCode::RightArrow);
    Frames(5);
    EXPECT_EQ(controls->input, CarInput{}) << "the default keys no longer drive";
    Input::KeyDown(KeyCode::J);
    Input::KeyDown(KeyCode::L);
    Frames(1);
    EXPECT_EQ(controls->input.throttle, 1.0f);
    EXPECT_GT(controls->input.steer, 0.0f);
}

TEST_F(PlayerCarControlsTest, TouchButtonsShowForFingersAndDrive) {
    // With auto, a mouse click does not make a touch device; a finger does.
    Input::PointerDown(0, {640, 360});
    Frames(1);
    Input::PointerUp(0, {640, 360});
    Frames(1);
    EXPECT_EQ(controls->touchControls(), nullptr);
    Input::PointerDown(1, {640, 360});
    Frames(1);
    Input::PointerUp(1, {640, 360});
    Frames(1);
    // CentreOf below needs the buttons, so the test cannot go on without them.
    ASSERT_NE(controls->touchControls(), nullptr);

    // Gas with one thumb, steer right with the other; a wiggling thumb keeps the gas down.
    const engine::Vector2 gas = CentreOf(Role::Gas), right = CentreOf(Role::SteerRight);
    Input::PointerDown(1, gas);
    Input::PointerDown(2, right);
    Frames(10);
    Input::PointerMove(1, gas + engine::Vector2{30, 20});
    Frames(1);
    EXPECT_EQ(controls->input.throttle, 1.0f);
    // 10 frames plus the one after the move make 11 steps of 0.05.
    EXPECT_NEAR(controls->input.steer, 0.55f, 1e-4f) << "touch steering eases like the keys";
    Input::PointerUp(1, gas);
    Input::PointerUp(2, right);
    Input::PointerDown(3, CentreOf(Role::Brake));
    Input::PointerDown(4, CentreOf(Role::Boost));
    Frames(1);
    EXPECT_EQ(controls->input.throttle, 0.0f);
    EXPECT_EQ(controls->input.brake, 1.0f);
    EXPECT_TRUE(controls->input.boost);
    // A cancelled touch must let go of its button just as a lifted finger does, or the brake would
    // stay on.
    Input::PointerCancel(3);
    Input::PointerCancel(4);
    Frames(1);
    EXPECT_EQ(controls->input.brake, 0.0f);
    EXPECT_FALSE(controls->input.boost);

    // Destroying the car takes its buttons along.
    engine::Ref<engine::SceneObject> buttons = controls->touchControls();
    engine::Destroy(car);
    Frames(1);
    EXPECT_FALSE(buttons);
}

TEST_F(PlayerCarControlsTest, TouchOptionOffNeverOnAtOnce) {
    vehicle::ControlBindings bindings;
    bindings.touchControls = vehicle::TouchControlsMode::Off;
    ControlBindings::Use(bindings);
    Input::PointerDown(1, {640, 360});
    Frames(2);
    EXPECT_EQ(controls->touchControls(), nullptr) << "off: not even for a finger";

    bindings.touchControls = vehicle::TouchControlsMode::On;
    ControlBindings::Use(bindings);
    engine::ProcessState::SimulateRelaunch();  // forget the finger
    // The relaunch resets the bindings along with the finger, so the option has to be set again
    // before the frame runs.
    ControlBindings::Use(bindings);
    Frames(1);
    EXPECT_NE(controls->touchControls(), nullptr) << "on: without any touch";
}

}  // namespace
