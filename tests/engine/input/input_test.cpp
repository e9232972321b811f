/*
 * Drives the static Input class with pointer, back-key, axis and button calls and checks what it
 * reports frame by frame. Pointer, back and button changes are sent first, then BeginFrame makes
 * them readable, so a test that reads too early sees the previous frame. Axis values are read back
 * without a frame in between.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/process_state.h"

namespace engine {
namespace {

// Input keeps its state in statics, so a finger or axis left over from one test would show up in
// the next; resetting on both sides also protects tests outside this fixture.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // Looks a touch up by finger id because its index can differ from the id. A missing finger
    // records a failure before Canceled is returned, so a test that expects Canceled cannot pass
    // by accident.
    static TouchPhase PhaseOf(int id) {
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::GetTouch(i).fingerId == id) return Input::GetTouch(i).phase;
        ADD_FAILURE() << "no touch " << id;
        return TouchPhase::Canceled;
    }
};

TEST_F(InputTest, TouchPhasesAdvanceOneFrameAtATime) {
    Input::PointerDown(0, {10, 10});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);

    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);

    // Two moves in one frame add up.
    Input::PointerMove(0, {15, 10});
    Input::PointerMove(0, {20, 14});
    Input::BeginFrame();
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vector2{20, 14}));
    // The delta is measured from the last frame's position: (10,10) to (15,10) to (20,14) gives
    // (5,0) + (5,4) = (10,4).
    EXPECT_EQ(t.deltaPosition, (Vector2{10, 4}));

    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{}));

    Input::PointerUp(0, {22, 14});
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    // A release also carries movement: (22,14) - (20,14) = (2,0). The ended touch stays listed for
    // this one frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{2, 0}));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, QuickTapBetweenFramesShowsBothPhases) {
    Input::PointerDown(3, {50, 50});
    Input::PointerUp(3, {50, 50});
    Input::PointerDown(3, {60, 60});  // a second tap of the same finger waits its turn too
    // Three events are waiting for finger 3, and each frame takes one of them; merging them would
    // hide the first tap.
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{60, 60}));
}

TEST_F(InputTest, FingersAreIndependentAndStrayEventsIgnored) {
    Input::PointerMove(7, {1, 1});  // a mouse moving with no button held
    Input::PointerUp(8, {1, 1});
    Input::PointerDown(0, {1, 1});
    Input::PointerDown(1, {2, 2});
    Input::BeginFrame();
    // Ids 7 and 8 were never pressed, so they leave no touch behind.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Input::PointerCancel(1);
    Input::PointerDown(0, {5, 5});  // already down: ignored
    Input::BeginFrame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Canceled);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, BackKeyReleaseLastsOneFrame) {
    Input::PressBack();
    EXPECT_FALSE(Input::BackReleased());  // not before the frame begins
    Input::BeginFrame();
    EXPECT_TRUE(Input::BackReleased());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Input::BeginFrame();
    EXPECT_FALSE(Input::BackReleased());

    Input::PressBack();
    Input::PressBack();  // two presses in one frame: two frames with a release
    Input::BeginFrame();
    EXPECT_TRUE(Input::BackReleased());
    Input::BeginFrame();
    EXPECT_TRUE(Input::BackReleased());
}

TEST_F(InputTest, AxesAndButtons) {
    Input::SetAxis("Horizontal", 3.0f);
    Input::SetAxis("Vertical", std::numeric_limits<float>::quiet_NaN());
    // 3.0 is clamped to 1, while NaN and a name that was never set both read as 0.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Unknown"), 0.0f);

    Input::SetButton("Boost", true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton("Boost"));
    EXPECT_TRUE(Input::GetButtonDown("Boost"));
    // Still held, but the down edge lasts a single frame.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton("Boost"));
    EXPECT_FALSE(Input::GetButtonDown("Boost"));
    Input::SetButton("Boost", false);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetButton("Boost"));
    EXPECT_TRUE(Input::GetButtonUp("Boost"));
}

TEST_F(InputTest, RelaunchClearsEverything) {
    Input::PointerDown(0, {1, 1});
    Input::SetAxis("Horizontal", 0.5f);
    Input::BeginFrame();
    // Pressed after the frame began, so it is still pending at the relaunch, which must drop
    // waiting events as well as visible touches and axes.
    Input::PressBack();
    ProcessState::SimulateRelaunch();
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::BackReleased());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace engine
