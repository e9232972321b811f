#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/canvas_group.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using RectTransformTest = UiFixture;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(RectTransformTest, CanvasScaleFollowsTheScreen) {
    struct Case {
        int w, h;
        float match;
        float scale;
        bool fit = false;  // the whole reference area fits: the smaller ratio
    } cases[] = {
        {1280, 720, 0.0f, 1.0f},
        {2560, 1440, 0.5f, 2.0f},
        {2560, 720, 0.0f, 2.0f},   // match width
        {2560, 720, 1.0f, 1.0f},   // match height
        {2560, 360, 0.5f, 1.0f},   // twice as wide, half as high: blended geometrically
        {640, 720, 0.5f, 0.70710678f},
        {720, 1280, 0.5f, 0.5625f, true},   // portrait: the reference width decides
        {800, 600, 1.0f, 0.625f, true},     // the match is unused
        {3840, 2160, 0.0f, 3.0f, true},
        {2560, 720, 0.0f, 1.0f, true},      // wide: the height decides
    };
    for (const Case& c : cases) {
        Canvas::SetScreenSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        canvas->fitReference = c.fit;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match << " fit " << c.fit;
    }
}

TEST_F(RectTransformTest, WorldRectFromAnchorsPivotAndScale) {
    // A 2560x1440 screen doubles everything authored for 1280x720.
    Canvas::SetScreenSize(2560, 1440);
    SceneObject* panel = runtime.CreateObject("Panel", canvasObject);
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->anchorMin = {0, 0};
    panelRect->anchorMax = {1, 1};   // stretched over the canvas,
    panelRect->sizeDelta = {-40, -20};  // 20 and 10 units in from each edge
    ExpectRect(panelRect->GetWorldRect(), 40, 20, 2480, 1400);

    // Top-right corner anchor, pivot at the rect's own top-right, 10 units in.
    SceneObject* badge = runtime.CreateObject("Badge", panel);
    auto* badgeRect = badge->AddComponent<RectTransform>();
    badgeRect->anchorMin = badgeRect->anchorMax = {1, 1};
    badgeRect->pivot = {1, 1};
    badgeRect->sizeDelta = {100, 50};
    badgeRect->anchoredPosition = {-10, -10};
    // Panel in units: (20, 10) to (1260, 710). Badge: top-right at (1250, 700), 100x50 units.
    ExpectRect(badgeRect->GetWorldRect(), 2 * 1150, 2 * 650, 200, 100);

    // A plain object in between is passed over.
    SceneObject* holder = runtime.CreateObject("Holder", badge);
    SceneObject* icon = runtime.CreateObject("Icon", holder);
    auto* iconRect = icon->AddComponent<RectTransform>();
    iconRect->anchorMin = {0, 0};
    iconRect->anchorMax = {0.5f, 1};
    iconRect->sizeDelta = {0, 0};
    ExpectRect(iconRect->GetWorldRect(), 2300, 1300, 100, 100);

    // The badge pulses to 1.5x about its pivot (top-right); its children scale with it.
    badge->transform().SetLocalScale({1.5f, 1.5f, 1});
    ExpectRect(badgeRect->GetWorldRect(), 2500 - 300, 1400 - 150, 300, 150);
    ExpectRect(iconRect->GetWorldRect(), 2200, 1250, 150, 150);
}

TEST_F(RectTransformTest, PositionsMoveTheAnchoredPosition) {
    SceneObject* panel = AddRect("Panel", nullptr, 640, 360, 400, 200);
    SceneObject* button = AddRect("Button", panel, 0, 0, 50, 50);
    auto* rt = button->GetComponent<RectTransform>();
    // The panel's bottom-left corner is at (440, 260); the button anchors there.
    EXPECT_EQ(rt->position(), (Vector3{440, 260, 0}));
    rt->SetPosition({500, 300, 0});
    EXPECT_EQ(rt->anchoredPosition, (Vector2{60, 40}));
    EXPECT_EQ(rt->GetWorldRect().center(), (Vector2{500, 300}));

    // Local positions are relative to the parent's pivot (its centre).
    rt->SetLocalPosition({-200, -100, 0});
    EXPECT_EQ(rt->anchoredPosition, (Vector2{0, 0}));
    EXPECT_EQ(rt->localPosition(), (Vector3{-200, -100, 0}));

    // With the canvas scaled, screen positions convert through the scale.
    Canvas::SetScreenSize(2560, 1440);
    rt->SetPosition({1000, 600, 0});
    EXPECT_EQ(rt->position(), (Vector3{1000, 600, 0}));
    EXPECT_EQ(rt->anchoredPosition, (Vector2{60, 40}));
}

TEST_F(RectTransformTest, CanvasGroupsCombineDownTheHierarchy) {
    SceneObject* outer = AddRect("Outer", nullptr, 0, 0, 10, 10);
    SceneObject* inner = AddRect("Inner", outer, 0, 0, 10, 10);
    SceneObject* leaf = AddRect("Leaf", inner, 0, 0, 10, 10);
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    outerGroup->alpha = 0.5f;
    outerGroup->interactable = false;
    innerGroup->alpha = 0.5f;

    CanvasGroup::State s = CanvasGroup::Effective(*leaf);
    EXPECT_FLOAT_EQ(s.alpha, 0.25f);
    EXPECT_FALSE(s.interactable);
    EXPECT_TRUE(s.blocksRaycasts);

    innerGroup->ignoreParentGroups = true;
    s = CanvasGroup::Effective(*leaf);
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    EXPECT_TRUE(s.interactable);

    innerGroup->SetEnabled(false);  // a disabled group does not count
    innerGroup->ignoreParentGroups = false;
    s = CanvasGroup::Effective(*leaf);
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    EXPECT_FALSE(s.interactable);
}

// A control keeps the groups above it between frames: after every kind of change it combines
// what a fresh search up the hierarchy does.
TEST_F(RectTransformTest, AKeptChainOfCanvasGroupsFollowsEveryChange) {
    SceneObject* outer = AddRect("Outer", nullptr, 0, 0, 10, 10);
    SceneObject* inner = AddRect("Inner", outer, 0, 0, 10, 10);
    SceneObject* leaf = AddRect("Leaf", inner, 0, 0, 10, 10);
    SceneObject* other = AddRect("Other", nullptr, 0, 0, 10, 10);
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    outerGroup->alpha = 0.5f;
    CanvasGroup* innerGroup = nullptr;
    CanvasGroup::Chain chain;
    struct Step {
        const char* label;
        std::function<void()> change;
        float alpha;
        bool interactable;
    };
    const Step steps[] = {
        {"as found", [] {}, 0.5f, true},
        {"a value changes, nothing else", [&] { outerGroup->interactable = false; }, 0.5f, false},
        {"a group added between", [&] { innerGroup = inner->AddComponent<CanvasGroup>(); innerGroup->alpha = 0.4f; }, 0.2f, false},
        {"it stops at itself", [&] { innerGroup->ignoreParentGroups = true; }, 0.4f, true},
        {"a second group on the same object", [&] { inner->AddComponent<CanvasGroup>()->alpha = 0.5f; }, 0.2f, true},
        {"the stopping group disabled", [&] { innerGroup->SetEnabled(false); }, 0.25f, false},
        {"enabled again", [&] { innerGroup->SetEnabled(true); }, 0.2f, true},
        {"a group on the control's own object", [&] { leaf->AddComponent<CanvasGroup>()->alpha = 0.5f; }, 0.1f, true},
        {"the groups between destroyed", [&] {
             for (CanvasGroup* g : inner->GetComponents<CanvasGroup>()) Destroy(g);
             runtime.RunFrame();
         }, 0.25f, false},
        {"moved under another parent", [&] { leaf->transform().SetParent(&other->transform()); }, 0.5f, true},
        {"a group on the new parent", [&] { other->AddComponent<CanvasGroup>()->interactable = false; }, 0.5f, false},
    };
    for (const Step& step : steps) {
        step.change();
        SCOPED_TRACE(step.label);
        const CanvasGroup::State kept = chain.Effective(*leaf), fresh = CanvasGroup::Effective(*leaf);
        EXPECT_FLOAT_EQ(kept.alpha, step.alpha);
        EXPECT_EQ(kept.interactable, step.interactable);
        EXPECT_EQ(kept.alpha, fresh.alpha);
        EXPECT_EQ(kept.interactable, fresh.interactable);
        EXPECT_EQ(kept.blocksRaycasts, fresh.blocksRaycasts);
    }
}

}  // namespace
}  // namespace engine::testing
