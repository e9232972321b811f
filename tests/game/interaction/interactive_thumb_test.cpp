// Part markers: one marker per shown thumb, named after it; markers go with a car put away, hide
// on the far side of the car, fade with the canvas; a highlight interrupted can run again; a tap
// on a part still moving is left to finish; the canvas instance ends with its object.

#include "game/interaction/interactive_thumb.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "game/interaction/interactive_car_part.h"

namespace {

// A fade ends within one frame's share of its end value (its last step may fall just short).
constexpr float ONE_FRAME_SHARE = (InteractiveCanvas::MAX_ALPHA - InteractiveCanvas::MIN_ALPHA) / 29.0f;

class InteractiveThumbTest : public ::testing::Test {
protected:
    InteractiveThumbTest() {
        engine::ProcessState::SimulateRelaunch();
        runtime = std::make_unique<engine::Runtime>();
        engine::SceneObject* camObject = runtime->CreateObject("Camera");
        camObject->SetTag(std::string(engine::Camera::MAIN_CAMERA_TAG));
        camObject->AddComponent<engine::Camera>();
        camObject->transform().SetPosition({5, 1, 0});
        camObject->transform().LookAt(engine::Vector3{0, 0.5f, 0});

        engine::SceneObject* canvasObject = runtime->CreateObject("Canvas");
        canvasObject->SetActive(false);
        canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::RectTransform>();
        marker = runtime->CreateObject("MarkerTemplate", canvasObject);
        marker->SetActive(false);
        marker->AddComponent<engine::RectTransform>();
        marker->AddComponent<engine::CanvasGroup>();
        marker->AddComponent<engine::Button>();
        canvas = canvasObject->AddComponent<InteractiveCanvas>();
        canvas->defaultMarkerTemplate = engine::Ref<engine::SceneObject>(marker);
        canvasObject->SetActive(true);

        car = runtime->CreateObject("Car");
        car->SetActive(false);
        engine::SceneObject* door = runtime->CreateObject("DoorFR", car);
        door->transform().SetLocalPosition({0.9f, 0.4f, 0});
        part = door->AddComponent<InteractiveCarPart>();
        part->time = 0.5f;
        part->rotateOnInteract = true;
        part->targetLocalRotation = {0, 60, 0};
        near = AddThumb("DoorFRThumb", door, {0.1f, 0, 0});
        engine::SceneObject* farDoor = runtime->CreateObject("DoorFL", car);
        farDoor->transform().SetLocalPosition({-0.9f, 0.4f, 0});
        far = AddThumb("DoorFLThumb", farDoor, {-0.1f, 0, 0});
        car->SetActive(true);
        runtime->RunFrame();
    }
    ~InteractiveThumbTest() override {
        runtime.reset();
        engine::ProcessState::SimulateRelaunch();
    }
    PartThumb* AddThumb(const char* name, engine::SceneObject* parent, engine::Vector3 at) {
        engine::SceneObject* object = runtime->CreateObject(name, parent);
        object->transform().SetLocalPosition(at);
        auto* thumb = object->AddComponent<PartThumb>();
        if (auto* p = parent->GetComponent<InteractiveCarPart>()) thumb->attachedObject = engine::Ref<InteractiveObject>(p);
        thumb->occluder = engine::Ref<engine::Transform>(&car->transform());
        return thumb;
    }
    engine::SceneObject* MarkerOf(const char* name) {
        engine::Transform* t = canvas->transform().Find(name);
        return t && t->gameObject().Alive() ? &t->gameObject() : nullptr;
    }

    std::unique_ptr<engine::Runtime> runtime;
    engine::SceneObject* marker = nullptr;
    engine::SceneObject* car = nullptr;
    InteractiveCanvas* canvas = nullptr;
    InteractiveCarPart* part = nullptr;
    PartThumb* near = nullptr;
    PartThumb* far = nullptr;
};

TEST_F(InteractiveThumbTest, EachThumbHasOneMarkerNamedAfterItAndTheFarSideIsHidden) {
    engine::SceneObject* nearMarker = MarkerOf("DoorFRThumb");
    ASSERT_NE(nearMarker, nullptr);
    near->Show();  // shown already: nothing new
    EXPECT_EQ(canvas->ShowInteractive(*near, nullptr), nearMarker);
    EXPECT_TRUE(nearMarker->activeSelf());
    engine::SceneObject* farMarker = MarkerOf("DoorFLThumb");
    ASSERT_NE(farMarker, nullptr);
    EXPECT_FALSE(farMarker->activeSelf());  // behind the body
}

TEST_F(InteractiveThumbTest, MarkersGoWithACarPutAwayAndComeBackWithIt) {
    car->SetActive(false);
    runtime->RunFrame();
    EXPECT_EQ(MarkerOf("DoorFRThumb"), nullptr);
    EXPECT_FALSE(canvas->IsThumbShown(*near));
    car->SetActive(true);
    runtime->RunFrame();
    EXPECT_NE(MarkerOf("DoorFRThumb"), nullptr);
}

TEST_F(InteractiveThumbTest, AMarkerTapWorksThePartAndATapWhileItMovesIsLeftToFinish) {
    engine::SceneObject* m = MarkerOf("DoorFRThumb");
    m->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(part->IsOpened());
    runtime->RunFrames(5);
    m->GetComponent<engine::Button>()->Press();  // still swinging open
    EXPECT_TRUE(part->IsOpened());
    runtime->RunFrames(40);
    m->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(part->IsOpened());
}

TEST_F(InteractiveThumbTest, MarkersFadeWithTheCanvasAndAnInterruptedHighlightRunsAgain) {
    runtime->RunFrames(40);  // enabling fades the markers in
    EXPECT_NEAR(canvas->interactiveUIAlpha, InteractiveCanvas::MAX_ALPHA, ONE_FRAME_SHARE);
    EXPECT_FLOAT_EQ(MarkerOf("DoorFRThumb")->GetComponent<engine::CanvasGroup>()->alpha, canvas->interactiveUIAlpha);
    canvas->HighlightInteractiveElements();
    EXPECT_TRUE(canvas->Highlighted());
    canvas->SetInteractiveUIVisible(false);  // interrupts it
    EXPECT_FALSE(canvas->Highlighted());
    runtime->RunFrames(40);
    EXPECT_NEAR(canvas->interactiveUIAlpha, InteractiveCanvas::MIN_ALPHA, ONE_FRAME_SHARE);
    canvas->HighlightInteractiveElements();
    EXPECT_TRUE(canvas->Highlighted());
    runtime->RunFrames(40);
    EXPECT_NEAR(canvas->interactiveUIAlpha, InteractiveCanvas::MAX_ALPHA, ONE_FRAME_SHARE);
}

TEST_F(InteractiveThumbTest, ADependentMarkerShowsOnlyWhileItsPartIsOpen) {
    engine::SceneObject* inside = runtime->CreateObject("SeatThumb", &part->gameObject());
    inside->SetActive(false);
    inside->transform().SetLocalPosition({0.2f, 0, 0});
    auto* seat = inside->AddComponent<DependedPartThumb>();
    seat->dependedObject = engine::Ref<DependableInteractiveObject>(part);
    inside->SetActive(true);
    runtime->RunFrame();
    EXPECT_FALSE(seat->IsVisible());
    EXPECT_FALSE(MarkerOf("SeatThumb")->activeSelf());
    part->Interact(false);
    runtime->RunFrames(40);  // opened: the finish shows it
    EXPECT_TRUE(seat->IsVisible());
    EXPECT_TRUE(MarkerOf("SeatThumb")->activeSelf());
}

TEST_F(InteractiveThumbTest, TheCanvasInstanceEndsWithItsObject) {
    EXPECT_EQ(InteractiveCanvas::Instance(), canvas);
    engine::Destroy(&canvas->gameObject());
    runtime->RunFrame();
    EXPECT_EQ(InteractiveCanvas::Instance(), nullptr);
    near->Show();  // without a canvas: nothing
    EXPECT_EQ(near->thumbObject(), nullptr);
}

}  // namespace
