#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using EventSystemTest = UiFixture;
using Log_ = std::vector<std::string>;

TEST_F(EventSystemTest, FrontMostElementGetsTheTap) {
    SceneObject* back = AddImage("Back", nullptr, 640, 360, 200, 200);
    SceneObject* front = AddImage("Front", nullptr, 660, 360, 200, 200);  // later sibling: in front
    back->AddComponent<PointerRecorder>(&log);
    front->AddComponent<PointerRecorder>(&log);

    Tap({650, 360});
    EXPECT_EQ(log, (Log_{"Front.Down", "Front.Up", "Front.Click"}));

    // Outside the front one, inside the back one.
    log.clear();
    Tap({545, 360});
    EXPECT_EQ(log, (Log_{"Back.Down", "Back.Up", "Back.Click"}));

    // A canvas with a higher sort order is in front of the first canvas, whatever the hierarchy.
    log.clear();
    SceneObject* overlayObject = runtime.CreateObject("Overlay");
    overlayObject->AddComponent<Canvas>()->sortOrder = 5;
    SceneObject* popup = AddImage("Popup", overlayObject, 640, 360, 100, 100);
    popup->AddComponent<PointerRecorder>(&log);
    canvasObject->transform().SetAsLastSibling();
    Tap({650, 360});
    EXPECT_EQ(log, (Log_{"Popup.Down", "Popup.Up", "Popup.Click"}));
}

TEST_F(EventSystemTest, WhatDoesNotCatchPointersIsPassedOver) {
    SceneObject* back = AddImage("Back", nullptr, 640, 360, 200, 200);
    back->AddComponent<PointerRecorder>(&log);
    SceneObject* front = AddImage("Front", nullptr, 640, 360, 200, 200);
    front->AddComponent<PointerRecorder>(&log);

    struct Case {
        const char* what;
        std::function<void()> apply, undo;
    } cases[] = {
        {"inactive", [&] { front->SetActive(false); }, [&] { front->SetActive(true); }},
        {"graphic disabled", [&] { front->GetComponent<Image>()->SetEnabled(false); },
         [&] { front->GetComponent<Image>()->SetEnabled(true); }},
        {"not a raycast target", [&] { front->GetComponent<Image>()->raycastTarget = false; },
         [&] { front->GetComponent<Image>()->raycastTarget = true; }},
        {"group lets pointers through", [&] { front->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         [&] { Destroy(front->GetComponent<CanvasGroup>()); runtime.RunFrame(); }},
    };
    for (const Case& c : cases) {
        log.clear();
        c.apply();
        Tap({640, 360});
        EXPECT_EQ(log, (Log_{"Back.Down", "Back.Up", "Back.Click"})) << c.what;
        c.undo();
    }
    log.clear();
    Tap({640, 360});
    EXPECT_EQ(log, (Log_{"Front.Down", "Front.Up", "Front.Click"}));
}

TEST_F(EventSystemTest, NonInteractableGroupSwallowsTheTouch) {
    SceneObject* back = AddImage("Back", nullptr, 640, 360, 200, 200);
    back->AddComponent<PointerRecorder>(&log);
    SceneObject* dialog = AddImage("Dialog", nullptr, 640, 360, 400, 400);
    dialog->AddComponent<CanvasGroup>()->interactable = false;
    SceneObject* ok = AddImage("Ok", dialog, 200, 200, 50, 50);
    ok->AddComponent<PointerRecorder>(&log);

    Tap({640, 360});
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(EventSystemTest, HandlerIsFoundOnTheParents) {
    // A button whose visible parts are an image child with a label on top.
    SceneObject* button = AddRect("Play", nullptr, 640, 360, 200, 80);
    auto* b = button->AddComponent<Button>();
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    SceneObject* image = AddImage("Background", button, 100, 40, 200, 80);
    SceneObject* label = AddRect("Label", image, 100, 40, 200, 80);
    label->AddComponent<Text>()->text = "PLAY";

    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui::Raycast(runtime, {640, 360}).object, label);

    // Not interactable: no click, and the image is tinted, its own colour kept.
    image->GetComponent<Image>()->color = Color(1, 0, 0, 1);
    b->targetGraphic = image->GetComponent<Image>();
    b->SetInteractable(false);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->GetComponent<Image>()->color, Color(1, 0, 0, 1));
    EXPECT_EQ(image->GetComponent<Image>()->tintColor, b->colors.disabledColor);
}

TEST_F(EventSystemTest, ClickNeedsDownAndUpOnTheSameElementWithoutDragging) {
    SceneObject* a = AddImage("A", nullptr, 300, 360, 200, 200);  // x 200..400
    a->AddComponent<PointerRecorder>(&log);
    SceneObject* b = AddImage("B", nullptr, 500, 360, 200, 200);  // x 400..600
    b->AddComponent<PointerRecorder>(&log);

    Drag({300, 360}, {308, 360});  // within the threshold: still a tap
    EXPECT_EQ(log, (Log_{"A.Down", "A.Up", "A.Click"}));

    log.clear();
    Drag({300, 360}, {300, 375});  // past the threshold: a drag, not a click
    EXPECT_EQ(log, (Log_{"A.Down", "A.BeginDrag", "A.Drag", "A.Drag", "A.Up", "A.EndDrag"}));

    log.clear();
    Drag({396, 360}, {404, 360});  // a short slide that lifts over the neighbour
    EXPECT_EQ(log, (Log_{"A.Down", "A.Up"}));
}

TEST_F(EventSystemTest, DraggingAScrollViewCancelsTheButtonUnderTheFinger) {
    SceneObject* view = AddImage("View", nullptr, 640, 360, 400, 100);
    auto* scroll = view->AddComponent<ScrollRect>();
    SceneObject* content = AddRect("Content", view, 0, 50, 1200, 100);
    content->GetComponent<RectTransform>()->pivot = {0, 0.5f};  // left edge on the view's left edge
    scroll->content = content->GetComponent<RectTransform>();
    SceneObject* item = AddImage("Item", content, 100, 50, 100, 100);
    auto* button = item->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    item->AddComponent<PressRecorder>(&log);

    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    // Item centre: the view starts at x 440; the item sits 100 units into the content.
    Drag({540, 360}, {340, 360});  // 200 px to the left
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (Log_{"Item.Down", "Item.Up"}));
    EXPECT_FALSE(button->isPressed());
    // Travel is 1200 - 400 = 800, and the content followed the finger's 200 px.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 200.0f / 800.0f, 1e-4f);

    // It stops at the ends.
    Drag({640, 360}, {-1000, 360});
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->GetComponent<RectTransform>()->GetWorldRect().x, 440.0f - 400.0f, 1e-3f);

    // A plain tap on the item still clicks.
    scroll->SetHorizontalNormalizedPosition(0);
    Tap({540, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, IndependentFingersAndScreenQueries) {
    SceneObject* left = AddImage("Left", nullptr, 200, 360, 100, 100);
    left->AddComponent<PointerRecorder>(&log);
    SceneObject* right = AddImage("Right", nullptr, 1000, 360, 100, 100);
    right->AddComponent<PointerRecorder>(&log);

    EXPECT_EQ(ui::CenterOf(*right), (Vector2{1000, 360}));
    EXPECT_EQ(ui::FindByPath(runtime, "Canvas/Right"), right);

    Input::PointerDown(1, ui::CenterOf(*left));
    Input::PointerDown(2, ui::CenterOf(*right));
    runtime.RunFrame();
    EXPECT_TRUE(EventSystem::IsPointerOverUI(1));
    Input::PointerUp(2, ui::CenterOf(*right));
    runtime.RunFrame();
    Input::PointerCancel(1);  // the system takes the other finger away: no click
    runtime.RunFrame();
    EXPECT_EQ(log, (Log_{"Left.Down", "Right.Down", "Right.Up", "Right.Click", "Left.Up"}));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(1));
}

}  // namespace
}  // namespace engine::testing
