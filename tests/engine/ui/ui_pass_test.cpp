#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ui_pass.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// Keeps the left edge of every image drawn, in drawing order.
class ImageOrderPainter : public UiPainter {
public:
    int width() const override { return 1280; }
    int height() const override { return 720; }
    void FillRect(const Rect&, Color) override {}
    void DrawSprite(const Rect&, const Sprite&, Color) override {}
    void DrawText(const Rect&, std::string_view, int, Color, TextHAlign, TextVAlign) override {}
    void DrawImage(const Rect& rect, const Sprite*, const Rect&, Color, float) override { lefts.push_back(rect.x); }
    std::vector<float> lefts;
};

using UiPassTest = UiFixture;

// Canvases draw by sort order and, at the same order, as they stand in the scenes: the current
// scene's under the kept objects' (a notice or an ad kept across loads stays on top), however
// the canvases were made.
TEST_F(UiPassTest, CanvasesDrawBySortOrderThenSceneBeforeKeptObjects) {
    canvas->sortOrder = 1;
    AddImage("Top", canvasObject, 550, 50, 100, 100);  // left edge 500
    ImageOrderPainter first;
    UiPass::Draw(runtime, first);  // a frame drawn before the other canvases come

    SceneObject* kept = runtime.CreateObject("Kept");
    kept->AddComponent<Canvas>();
    runtime.DontDestroyOnLoad(*kept);
    AddImage("KeptImage", kept, 150, 50, 100, 100);  // left edge 100

    SceneObject* scene = runtime.CreateObject("SceneCanvas");
    scene->AddComponent<Canvas>();
    AddImage("SceneImage", scene, 350, 50, 100, 100);  // left edge 300

    SceneObject* hidden = runtime.CreateObject("Hidden");
    hidden->AddComponent<Canvas>();
    AddImage("HiddenImage", hidden, 750, 50, 100, 100);
    hidden->SetActive(false);

    runtime.RunFrame();
    ImageOrderPainter painter;
    UiPass::Draw(runtime, painter);
    EXPECT_EQ(painter.lefts, (std::vector<float>{300, 100, 500}));
}

}  // namespace
}  // namespace engine::testing
