// Part markers: one marker per shown thumb, named after it; markers go with a car put away, hide
// on the far side of the car, fade with the canvas; a highlight interrupted can run again; a tap
// on a part still moving is left to finish; the canvas instance ends with its object; each thumb
// carries a trigger sphere and a tap on the scene works the thumb (or the part) under it.

#include "game/interaction/interactive_thumb.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "game/interaction/interactive_car_part.h"

namespace {

// A fade ends within one frame's share of its end value (its last step may fall just short).
constexpr float ONE_FRAME_SHARE = (InteractiveCanvas::MAX_ALPHA - InteractiveCanvas::MIN_ALPHA) / 29.0f;

// Fixture with one car seen from its right side. The camera stands at x = 5, the near thumb at x =
// 0.9 + 0.1 = 1.0 and the far one at -0.9 - 0.1 = -1.0, so the body lies between the camera and
// the far thumb. The near door carries a working part, the far door none.
class InteractiveThumbTest : public ::testing::Test {
protected:
    // The order matters. Static state left by an earlier test is cleared before the runtime
    // exists, and canvas and car stay inactive while their components and references are filled
    // in, so whatever runs on activation finds them complete. The canvas goes live before the car,
    // and the closing frame gives each test its markers from the start.
    InteractiveThumbTest() {
        engine::ProcessState::SimulateRelaunch();
        engine::Physics::ApplySettings({});
        engine::Canvas::SetScreenSize(1280, 720);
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
    // The runtime goes first, taking the scene with it, and only then are physics settings and
    // process state put back for the next test.
    ~InteractiveThumbTest() override {
        runtime.reset();
        engine::Physics::ReloadSettings();
        engine::ProcessState::SimulateRelaunch();
    }
    // Call this while the parent is inactive, as the fields are set after the component is added.
    // A parent without a car part leaves attachedObject empty, which is the case for the far door.
    // The whole car serves as occluder, so either side can hide a thumb.
    PartThumb* AddThumb(const char* name, engine::SceneObject* parent, engine::Vector3 at) {
        engine::SceneObject* object = runtime->CreateObject(name, parent);
        object->transform().SetLocalPosition(at);
        auto* thumb = object->AddComponent<PartThumb>();
        if (auto* p = parent->GetComponent<InteractiveCarPart>()) thumb->attachedObject = engine::Ref<InteractiveObject>(p);
        thumb->occluder = engine::Ref<engine::Transform>(&car->transform());
        return thumb;
    }
    // Find also returns inactive markers, so null means the marker is gone and not merely hidden.
    // The Alive check covers an object already destroyed but still reachable through the
    // hierarchy.
    engine::SceneObject* MarkerOf(const char* name) {
        engine::Transform* t = canvas->transform().Find(name);
        return t && t->gameObject().Alive() ? &t->gameObject() : nullptr;
    }

    // Where a world point shows on the 1280x720 screen.
    engine::Vector2 ScreenOf(engine::Vector3 world) {
        // The size must match the one given to SetScreenSize in the constructor, or taps would
        // land beside their targets.
        const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(world, 1280, 720);
        return {p.x, p.y};
    }
    // Calls the canvas handler directly with nothing but a position, so no event routing or marker
    // button takes part.
    void Tap(engine::Vector2 at) {
        engine::PointerEventData data;
        data.position = at;
        canvas->OnSceneTap(data);
    }

    // Owns the scene; the raw pointers below point into it and are valid only as long as their
    // objects live.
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
    // Asking again must return the existing marker, not build a second one under the same name.
    EXPECT_EQ(canvas->ShowInteractive(*near, nullptr), nearMarker);
    EXPECT_TRUE(nearMarker->activeSelf());
    engine::SceneObject* farMarker = MarkerOf("DoorFLThumb");
    ASSERT_NE(farMarker, nullptr);
    EXPECT_FALSE(farMarker->activeSelf());  // behind the body
}

// Putting the car away removes the marker altogether, unlike the far-side case, where it stays in
// the canvas as an inactive object. Each change is given one frame to take effect.
TEST_F(InteractiveThumbTest, MarkersGoWithACarPutAwayAndComeBackWithIt) {
    car->SetActive(false);
    runtime->RunFrame();
    EXPECT_EQ(MarkerOf("DoorFRThumb"), nullptr);
    EXPECT_FALSE(canvas->IsThumbShown(*near));
    car->SetActive(true);
    runtime->RunFrame();
    EXPECT_NE(MarkerOf("DoorFRThumb"), nullptr);
}

// The part swings for 0.5 s. The second press comes five frames in, while it still moves, and must
// not reverse it; the third comes after 40 more, when the swing is over, and closes it.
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

// The alpha is compared with a tolerance because a fade may stop just short of its end. The
// marker's own alpha must equal the canvas value exactly, wherever that fade stopped.
TEST_F(InteractiveThumbTest, MarkersFadeWithTheCanvasAndAnInterruptedHighlightRunsAgain) {
    runtime->RunFrames(40);  // enabling fades the markers in
    EXPECT_NEAR(canvas->interactiveUIAlpha, InteractiveCanvas::MAX_ALPHA, ONE_FRAME_SHARE);
    EXPECT_FLOAT_EQ(MarkerOf("DoorFRThumb")->GetComponent<engine::CanvasGroup>()->alpha, canvas->interactiveUIAlpha);
    canvas->HighlightInteractiveElements();
    EXPECT_TRUE(canvas->Highlighted());
    // Hiding clears the highlighted flag at once, while the alpha still needs its frames to fall.
    // If the flag stayed set, the later highlight could be taken for one already running.
    canvas->SetInteractiveUIVisible(false);  // interrupts it
    EXPECT_FALSE(canvas->Highlighted());
    runtime->RunFrames(40);
    EXPECT_NEAR(canvas->interactiveUIAlpha, InteractiveCanvas::MIN_ALPHA, ONE_FRAME_SHARE);
    canvas->HighlightInteractiveElements();
    EXPECT_TRUE(canvas->Highlighted());
    runtime->RunFrames(40);
    EXPECT_NEAR(canvas->interactiveUIAlpha, InteractiveCanvas::MAX_ALPHA, ONE_FRAME_SHARE);
}

// The seat thumb sits on the door and depends on it. While the door is shut its marker exists but
// is inactive, so the checks read activeSelf rather than look for a missing marker.
TEST_F(InteractiveThumbTest, ADependentMarkerShowsOnlyWhileItsPartIsOpen) {
    engine::SceneObject* inside = runtime->CreateObject("SeatThumb", &part->gameObject());
    // Kept inactive until dependedObject is set, so that the thumb starts out knowing its part.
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

// The static instance must not outlive the canvas object, or a later Show would reach a destroyed
// canvas. The thumb had a marker before, so the last check also proves that its old reference no
// longer resolves.
TEST_F(InteractiveThumbTest, TheCanvasInstanceEndsWithItsObject) {
    EXPECT_EQ(InteractiveCanvas::Instance(), canvas);
    engine::Destroy(&canvas->gameObject());
    runtime->RunFrame();
    EXPECT_EQ(InteractiveCanvas::Instance(), nullptr);
    near->Show();  // without a canvas: nothing
    EXPECT_EQ(near->thumbObject(), nullptr);
}

// The near thumb has no sphere of its own and ends up with one of radius 0.1. The hood brings one
// of radius 0.3, which must be reused: a count of two would mean a second sphere was added beside
// it.
TEST_F(InteractiveThumbTest, EachThumbGetsATriggerSphereAfterThePhysicsStepSizedByAnAuthoredOne) {
    engine::SceneObject* hood = runtime->CreateObject("HoodThumb", car);
    hood->SetActive(false);
    auto* authored = hood->AddComponent<engine::SphereCollider>();
    authored->radius = 0.3f;
    hood->AddComponent<PartThumb>();
    hood->SetActive(true);
    runtime->RunFrames(3);  // past a physics step
    for (auto [thumb, radius] : {std::pair{near->gameObject().GetComponent<PartThumb>(), 0.1f},
                                 std::pair{hood->GetComponent<PartThumb>(), 0.3f}}) {
        SCOPED_TRACE(thumb->gameObject().name());
        const auto spheres = thumb->gameObject().GetComponents<engine::SphereCollider>();
        // Asserted rather than expected, since the lines below index the first sphere.
        ASSERT_EQ(spheres.size(), 1u);
        EXPECT_TRUE(spheres[0]->isTrigger);
        EXPECT_FLOAT_EQ(spheres[0]->radius, radius);
        EXPECT_FLOAT_EQ(thumb->ColliderRadius(), radius);
    }
}

TEST_F(InteractiveThumbTest, ATapOnTheSceneWorksTheVisibleThumbOrPartUnderIt) {
    runtime->RunFrames(3);  // the thumbs' spheres are in
    const engine::Vector3 nearPoint = near->transform().position();
    struct Case {
        const char* what;
        engine::Vector2 at;
        InteractiveThumb* picked;
    };
    // The far thumb's case does not hit the near sphere by accident: the line from the camera at
    // (5, 1, 0) to (-1, 0.4, 0) passes x = 1 at height 0.6, which is 0.2 above the near thumb and
    // outside its 0.1 radius. The null therefore comes from the far thumb being hidden.
    for (const Case& c : {Case{"near thumb's sphere", ScreenOf(nearPoint), near},
                          Case{"far side thumb", ScreenOf(far->transform().position()), nullptr},
                          Case{"empty sky", {640, 700}, nullptr}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(canvas->PickThumb(c.at), c.picked);
    }
    Tap(ScreenOf(nearPoint));
    EXPECT_TRUE(part->IsOpened());
    runtime->RunFrames(40);
    // The door itself, solid and swung open, away from its thumb's sphere: it closes.
    engine::SceneObject* door = &part->gameObject();
    door->AddComponent<engine::BoxCollider>()->size = {0.1f, 0.3f, 1.2f};
    // The point is 0.45 along a box reaching 0.6 either way, and about 0.46 from the thumb's
    // centre at local (0.1, 0, 0), far beyond its 0.1 radius. The pick below thus reaches the
    // thumb through the door's own collider.
    const engine::Vector2 onDoor = ScreenOf(door->transform().TransformPoint({0, 0, 0.45f}));
    EXPECT_EQ(canvas->PickThumb(onDoor), near);
    Tap(onDoor);
    EXPECT_FALSE(part->IsOpened());
    Tap({640, 700});  // nothing there: nothing changes
    EXPECT_FALSE(part->IsOpened());
    // A hidden thumb (a dependent one whose part is shut) takes no taps.
    runtime->RunFrames(40);
    near->SetVisible(false);
    EXPECT_EQ(canvas->PickThumb(onDoor), nullptr);
    EXPECT_EQ(canvas->PickThumb(ScreenOf(near->transform().position())), nullptr);
}

}  // namespace
