// SDL events in, engine::Input out: synthetic events through SdlInput, read back from Input.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/platform/sdl_input.h"

namespace engine {
namespace {

// Passes hand-built events straight to HandleEvent, without SDL's queue. Tests send events, call
// Input::BeginFrame to start the frame that shows them, and only then query Input. Input is
// static, so it is reset on both sides of each test.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // A HiDPI window: 640x360 points, 1280x720 pixels.
        input.SetGeometry({640, 360, 1280, 720});
    }
    void TearDown() override { Input::Reset(); }

    // Positions are in window points, not pixels. Motion and button events are different members
    // of the SDL_Event union, so each branch fills its own. The device id matters because SDL
    // marks mouse events it makes from touches with SDL_TOUCH_MOUSEID.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        input.HandleEvent(e);
    }
    // Unlike the mouse, SDL gives finger positions as fractions of the window from 0 to 1, with y
    // counted from the top.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input.HandleEvent(e);
    }
    void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        input.HandleEvent(e);
    }
    // Sticks range from -32768 to 32767 and triggers from 0 to 32767. The default pad id is
    // arbitrary, but it must be the one given to ForgetController in the unplug test.
    void Axis(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID pad = 7) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = value;
        input.HandleEvent(e);
    }
    void Button(Uint32 type, SDL_GameControllerButton button, SDL_JoystickID pad = 7) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(button);
        input.HandleEvent(e);
    }

    SdlInput input;
};

TEST_F(SdlInputTest, MouseIsTouchZeroInPixelsFromTheBottomLeft) {
    Mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: no touch
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 200);
    // The window has two pixels per point, so the click at (100, 60) is (200, 120) in pixels;
    // counting y from the bottom turns 120 into 600.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 720 - 120);

    Mouse(SDL_MOUSEMOTION, 110, 60);
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID);  // a touch's mouse echo: ignored
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From 100 to 110 points is 10 points, or 20 pixels. Had the echo at 300 been taken, the touch
    // would have moved much further.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 20);

    Mouse(SDL_MOUSEBUTTONUP, 110, 60);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatAreReused) {
    Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 1002, 0.75f, 0.5f);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Finger ids start at 1 because 0 is the mouse's, and SDL's own ids such as 1001 do not show
    // through.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 320);
    // A quarter of 720 is 180 from the top, which is 540 from the bottom.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 540);

    Finger(SDL_FINGERUP, 1001, 0.25f, 0.25f);
    Input::BeginFrame();
    // The first frame still carries the lifted finger's end. After the second only finger 1002 is
    // left, so the new finger lands at index 1.
    Input::BeginFrame();
    Finger(SDL_FINGERDOWN, 1003, 0.5f, 0.5f);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1) << "the lifted finger's id is free again";

    input.ReleaseAll();  // focus lost mid-touch
    Input::BeginFrame();
    for (int i = 0; i < Input::touchCount(); ++i) EXPECT_EQ(Input::GetTouch(i).phase, TouchPhase::Canceled);
}

TEST_F(SdlInputTest, BackKeyCountsOnRelease) {
    // Each key goes through a full cycle: the press alone reports nothing, the release reports
    // true for one frame, and the next frame is clear again.
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Key(SDL_KEYDOWN, back);
        Input::BeginFrame();
        EXPECT_FALSE(Input::BackReleased());
        Key(SDL_KEYUP, back);
        Input::BeginFrame();
        EXPECT_TRUE(Input::BackReleased());
        Input::BeginFrame();
        EXPECT_FALSE(Input::BackReleased());
    }
    Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
    Input::BeginFrame();
    Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B);
    Input::BeginFrame();
    EXPECT_TRUE(Input::BackReleased()) << "controller B is the back key";
}

TEST_F(SdlInputTest, KeysArriveUnderTheirOwnCodesAndDriveNoAxis) {
    struct Step {
        Uint32 type;
        SDL_Keycode key;
        KeyCode code;
        bool held;
    };
    // The steps build on each other: D, left shift and Return are never released here, so they are
    // still held when ReleaseAll is checked below. The keypad's Enter shares the code of Return.
    const Step steps[] = {
        {SDL_KEYDOWN, SDLK_LEFT, KeyCode::LeftArrow, true},
        {SDL_KEYDOWN, SDLK_d, KeyCode::D, true},
        {SDL_KEYUP, SDLK_LEFT, KeyCode::LeftArrow, false},
        {SDL_KEYDOWN, SDLK_LSHIFT, KeyCode::LeftShift, true},
        {SDL_KEYDOWN, SDLK_SPACE, KeyCode::Space, true},
        {SDL_KEYUP, SDLK_SPACE, KeyCode::Space, false},
        {SDL_KEYDOWN, SDLK_KP_ENTER, KeyCode::Return, true},
    };
    for (const Step& s : steps) {
        Key(s.type, s.key);
        Input::BeginFrame();
        SCOPED_TRACE(SDL_GetKeyName(s.key));
        EXPECT_EQ(Input::GetKey(s.code), s.held);
        EXPECT_EQ(s.type == SDL_KEYDOWN ? Input::GetKeyDown(s.code) : Input::GetKeyUp(s.code), true);
        // The driving controls read bound keys themselves; the axes are the controllers' alone.
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
        EXPECT_FALSE(Input::GetButton("Boost"));
    }
    // P does act as a button, unlike the keys above. Its repeat comes in the same frame as the
    // press and must not hide it.
    Key(SDL_KEYDOWN, SDLK_p);
    Key(SDL_KEYDOWN, SDLK_p, true);  // auto-repeat while held
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButtonDown("Pause"));
    input.ReleaseAll();
    Input::BeginFrame();
    for (KeyCode held : {KeyCode::D, KeyCode::LeftShift, KeyCode::Return, KeyCode::P}) {
        EXPECT_FALSE(Input::GetKey(held)) << static_cast<int>(held);
        EXPECT_TRUE(Input::GetKeyUp(held)) << "focus lost: every held key is released";
    }
    EXPECT_FALSE(Input::GetButton("Pause"));
}

TEST_F(SdlInputTest, ControllerSticksTriggersAndUnplug) {
    // 3000 of 32767 is about 9 percent of the stick's travel and must read as exactly 0, so that a
    // stick at rest does not steer.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    // The negative end reaches one step further than the positive one. Dividing by 32767 alone
    // would give slightly less than -1 and fail the check below.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    // The right trigger is still fully pressed, so its +1 and the left trigger's -1 add up to 0.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0) << "both pedals cancel";
    Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton("Boost"));
    EXPECT_TRUE(Input::GetButtonDown("Camera"));
    // The D-pad arrives as arrow keys rather than as an axis, so forgetting a controller has to
    // release keys too.
    Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));

    // No release event was sent for the stick, A or the D-pad, so the cleared state below comes
    // from this call alone.
    input.ForgetController(7);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_FALSE(Input::GetButton("Boost"));
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow)) << "an unplugged D-pad holds no arrow key (the car would drive on)";
}

}  // namespace
}  // namespace engine
