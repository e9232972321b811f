#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "game/audio/audio_test_content.h"
#include "game/audio/global_audio_system_config.h"
#include "game/interaction/car_part.h"
#include "game/interaction/interactive_car_part.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// A thumb that records what it is told.
class RecordingThumb : public engine::Component, public IInteractiveThumb {
public:
    std::vector<bool> visibility;
    void SetVisible(bool visible) override { visibility.push_back(visible); }
};

class InteractCounter : public engine::Component {
public:
    int calls = 0;
    void Count() { ++calls; }
};
ENGINE_COMPONENT(InteractCounter);
ENGINE_BIND_METHOD(InteractCounter, Count);

constexpr double FRAME = 1.0 / 64.0;  // seconds; a binary fraction, so timers add up exactly

// A car with one door. The door's closed pose is its pose when the part is created; it opens to an
// absolute pose in the car's space in a quarter second (16 frames).
class InteractiveCarPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Audio::Init({.tryDevice = false});
        car = runtime.CreateObject("Car");
        door = runtime.CreateObject("Door", car);
        door->transform().SetLocalPosition(closedPosition);
        door->transform().SetLocalRotation(closedRotation);
        part = door->AddComponent<InteractiveCarPart>();
        part->time = 0.25f;
        part->moveOnInteract = true;
        part->targetLocalPosition = openPosition;
        part->rotateOnInteract = true;
        part->targetLocalRotation = {0, 70, 0};
        carPart = door->AddComponent<CarPart>();
        part->onInteractionStateChanged.Add([this](bool started, bool online) {
            notifications.emplace_back(frame, started, online, part->IsOpened());
        });
        carPart->onOpenStateChanged.Add([this](CarPart* p, bool open, bool online) {
            EXPECT_EQ(p, carPart);
            reports.emplace_back(frame, open, online);
        });
    }
    void TearDown() override {
        runtime.Shutdown();
        engine::Audio::Shutdown();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            runtime.RunFrame();
        }
    }
    Vector3 Position() const { return door->transform().localPosition(); }
    Quaternion Rotation() const { return door->transform().localRotation(); }
    static bool Near(Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-5f; }
    bool AtOpenPose() const {
        return Near(Position(), openPosition) && Quaternion::Angle(Rotation(), Quaternion::Euler(0, 70, 0)) < 0.01f;
    }
    bool AtClosedPose() const {
        return Near(Position(), closedPosition) && Quaternion::Angle(Rotation(), closedRotation) < 0.01f;
    }
    // Runs frames until the pose satisfies pred; the frame it first did (relative to the start), or -1.
    template <class P>
    int FramesUntil(P pred, int limit = 40) {
        const int start = frame;
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (pred()) return frame - start;
        }
        return -1;
    }

    audio_test::AudioContent content;
    engine::Runtime runtime{std::make_unique<engine::SimulatedClock>(FRAME)};
    const Vector3 closedPosition{1, 0, 0};
    const Vector3 openPosition{1.5f, 0, 0.5f};
    const Quaternion closedRotation = Quaternion::Euler(0, 10, 0);
    engine::SceneObject* car = nullptr;
    engine::SceneObject* door = nullptr;
    InteractiveCarPart* part = nullptr;
    CarPart* carPart = nullptr;
    int frame = 0;
    std::vector<std::tuple<int, bool, bool, bool>> notifications;  // frame, started, isOnline, IsOpened
    std::vector<std::tuple<int, bool, bool>> reports;               // frame, open, isOnline
};

TEST_F(InteractiveCarPartTest, OpeningAndClosingTakeTheirTimeAndReportAtTheEnd) {
    part->Interact(true);
    // Inside the call: the start (whose listeners still see the part closed), then the new state.
    EXPECT_TRUE(part->IsOpened());
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0], std::make_tuple(0, true, true, false));
    EXPECT_TRUE(AtClosedPose());

    Frames(8);  // halfway: a straight blend between the two fixed poses
    EXPECT_TRUE(Near(Position(), Vector3::Lerp(closedPosition, openPosition, 0.5f)));
    EXPECT_LT(Quaternion::Angle(Rotation(), Quaternion::Euler(0, 40, 0)), 0.5f);
    EXPECT_FALSE(carPart->IsOpened());

    // The motion starts one frame after the call and lasts 0.25 s: the open pose is reached in
    // frame 16. The timer passes the duration in frame 18 and the process ends a frame later.
    EXPECT_EQ(FramesUntil([&] { return AtOpenPose(); }) + 8, 16);
    EXPECT_EQ(FramesUntil([&] { return carPart->IsOpened(); }) + 16, 19);
    ASSERT_EQ(notifications.size(), 2u);
    EXPECT_EQ(notifications[1], std::make_tuple(19, false, true, true));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_tuple(19, true, true));

    carPart->Interact(true, false);  // already open: nothing
    EXPECT_EQ(notifications.size(), 2u);

    carPart->Interact(false, false);
    EXPECT_FALSE(part->IsOpened());
    EXPECT_TRUE(carPart->IsOpened());  // until the closing finishes
    const int start = frame;
    EXPECT_EQ(FramesUntil([&] { return AtClosedPose(); }), 16);
    Frames(3);
    EXPECT_FALSE(carPart->IsOpened());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::make_tuple(start + 19, false, false));
}

TEST_F(InteractiveCarPartTest, ResetStopsARunningInteractionAndThePartStaysClosed) {
    auto* thumb = runtime.CreateObject("Thumb")->AddComponent<RecordingThumb>();
    part->AttachDependedThumb(thumb);
    part->Interact(false);
    Frames(5);
    EXPECT_FALSE(AtClosedPose());

    part->Reset();
    EXPECT_TRUE(AtClosedPose());
    EXPECT_FALSE(part->IsOpened());
    Frames(30);
    EXPECT_TRUE(AtClosedPose());
    EXPECT_FALSE(carPart->IsOpened());
    EXPECT_EQ(part->RunningInteractions(), 0);
    EXPECT_EQ(thumb->visibility.back(), false);

    // Fully open, then reset (a new door kit): the part, its CarPart and its thumbs agree it is
    // closed, so asking the CarPart to open it opens it.
    carPart->Interact(true, false);
    Frames(19);
    ASSERT_TRUE(carPart->IsOpened());
    EXPECT_EQ(thumb->visibility.back(), true);
    part->Reset();
    EXPECT_TRUE(AtClosedPose());
    EXPECT_FALSE(carPart->IsOpened());
    EXPECT_EQ(thumb->visibility.back(), false);
    carPart->Interact(true, false);
    EXPECT_TRUE(part->IsOpened());
    Frames(19);
    EXPECT_TRUE(AtOpenPose());
    EXPECT_TRUE(carPart->IsOpened());

    // A reset of a closed, idle part announces nothing.
    part->Reset();
    const size_t before = reports.size();
    part->Reset();
    EXPECT_EQ(reports.size(), before);
}

TEST_F(InteractiveCarPartTest, DisablingStopsTheMotionWhereItIsWithoutAFinish) {
    part->Interact(false);
    Frames(5);
    const Vector3 stopped = Position();
    part->SetEnabled(false);
    Frames(30);
    EXPECT_EQ(Position(), stopped);
    EXPECT_TRUE(part->IsOpened());
    EXPECT_FALSE(carPart->IsOpened());
    EXPECT_EQ(notifications.size(), 1u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(InteractiveCarPartTest, ThumbsAttachOnceAndDependentOnesFollowTheOpenState) {
    auto* thumb = runtime.CreateObject("Thumb")->AddComponent<RecordingThumb>();
    EXPECT_TRUE(part->AttachThumb(thumb));
    EXPECT_FALSE(part->AttachThumb(thumb));
    EXPECT_EQ(part->AttachedThumbs().size(), 1u);
    EXPECT_TRUE(part->DetachThumb(thumb));
    EXPECT_FALSE(part->DetachThumb(thumb));

    auto* dependent = runtime.CreateObject("Handle")->AddComponent<RecordingThumb>();
    EXPECT_TRUE(part->AttachDependedThumb(dependent));
    EXPECT_EQ(dependent->visibility, std::vector<bool>{false});  // hidden at once: the part is closed
    part->Interact(false);
    Frames(18);
    EXPECT_EQ(dependent->visibility.size(), 1u);  // not before the opening has finished
    Frames(1);
    EXPECT_EQ(dependent->visibility, (std::vector<bool>{false, true}));
    EXPECT_FALSE(part->AttachDependedThumb(dependent));  // already there, shown again by state
    EXPECT_EQ(dependent->visibility.back(), true);
    EXPECT_EQ(part->DependedThumbs().size(), 1u);
}

TEST_F(InteractiveCarPartTest, InteractionPlaysItsSoundAndCallsItsListeners) {
    engine::SceneObject* button = runtime.CreateObject("Horn");
    button->transform().SetPosition({4, 1, 2});
    auto* horn = button->AddComponent<InteractiveObject>();
    auto* counter = button->AddComponent<InteractCounter>();
    horn->clip = engine::AudioClip::Tone("Beep", 440, 0.5f);
    horn->volume = 0.6f;
    AuthoredCall call;
    call.target = engine::Ref<engine::Component>(counter);
    call.method = "Count";
    horn->onInteract.calls.push_back(call);
    int codeListener = 0;
    horn->onInteract.listeners.Add([&] { ++codeListener; });
    int finishes = 0;
    horn->onInteractionStateChanged.Add([&](bool started, bool) { finishes += started ? 0 : 1; });

    horn->DoInteraction(false);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(codeListener, 1);
    engine::SceneObject* sound = runtime.scene().Find("GlobalAudioSystem/OneShot");
    ASSERT_NE(sound, nullptr);
    auto* source = sound->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->outputAudioMixerGroup, GlobalAudioSystemConfig::FX_GROUP());
    EXPECT_EQ(sound->transform().position(), Vector3(4, 1, 2));
    EXPECT_EQ(finishes, 0);
    Frames(1);  // the base process waits one frame
    EXPECT_EQ(finishes, 1);

    // A listener whose target is gone is reported; the others still run.
    engine::Destroy(*counter);
    engine::Log::Capture log;
    horn->clip = nullptr;
    horn->Interact(false);
    EXPECT_EQ(codeListener, 2);
    EXPECT_TRUE(log.Contains("the target of Count is missing"));
}

}  // namespace
