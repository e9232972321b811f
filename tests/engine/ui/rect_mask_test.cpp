// A mask clips what a touch can reach: a scroll view's content outside its viewport takes no tap,
// and nested masks clip to their intersection.

#include "engine/ui/rect_mask.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_query.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

class RectMaskTest : public UiFixture {};

TEST_F(RectMaskTest, ContentOutsideTheViewportTakesNoTap) {
    std::vector<std::string> log;
    SceneObject* viewport = AddRect("Viewport", nullptr, 640, 360, 200, 100);  // 540..740 x 310..410
    viewport->AddComponent<RectMask>();
    SceneObject* item = AddImage("Item", viewport, 100, 90, 180, 80);  // 550..730 x 360..440: over the top edge
    item->AddComponent<PressRecorder>(&log);
    runtime.RunFrame();
    Tap({640, 430});  // on the item, outside the viewport
    EXPECT_TRUE(log.empty());
    Tap({640, 390});  // on the item, inside the viewport
    EXPECT_EQ(log, (std::vector<std::string>{"Item.Down", "Item.Up", "Item.Click"}));
}

TEST_F(RectMaskTest, NestedMasksClipToTheirIntersectionAndNoMaskMeansNoClip) {
    SceneObject* outer = AddRect("Outer", nullptr, 640, 360, 400, 400);  // 440..840 x 160..560
    outer->AddComponent<RectMask>();
    SceneObject* inner = AddRect("Inner", outer, 300, 200, 200, 200);    // 640..840 x 260..460
    inner->AddComponent<RectMask>();
    SceneObject* leaf = AddImage("Leaf", inner, 100, 100, 50, 50);
    const auto clip = RectMask::ClipOf(*leaf);
    ASSERT_TRUE(clip.has_value());
    EXPECT_FLOAT_EQ(clip->x, 640);
    EXPECT_FLOAT_EQ(clip->width, 200);
    EXPECT_FALSE(RectMask::ClipOf(*AddImage("Free", nullptr, 10, 10, 5, 5)).has_value());
    inner->GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_FLOAT_EQ(RectMask::ClipOf(*leaf)->width, 400);
}

}  // namespace
}  // namespace engine::testing
