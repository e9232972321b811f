// The garage's layout at the screen sizes players have: on every screen of the garage (menu, car
// choice, tuning home, a colour category, a slider category) each control a player can press lies
// wholly on the screen, is big enough to hit, is the front-most thing at its centre (nothing
// covers it) and its texts stay readable.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "tests/game/garage/garage_support.h"

namespace camber::testing {
namespace {

struct Size {
    int width;
    int height;
};

class GarageLayoutTest : public GarageScene, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override { engine::Canvas::SetScreenSize(GetParam().width, GetParam().height); }
    void TearDown() override { engine::Canvas::SetScreenSize(1280, 720); }

    // Every pressable control now on screen, and every text, checked against the screen.
    void CheckScreen(const std::string& screen) {
        SCOPED_TRACE(screen);
        const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
        // The smallest target a pointer hits reliably, and the smallest readable text, in pixels
        // (at least a fixed share of the screen's shorter side on large screens).
        const float shortSide = std::min(w, h);
        const float minTarget = std::max(20.0f, shortSide * 0.025f);
        const float minText = std::max(11.0f, shortSide * 0.015f);
        int controls = 0;
        for (const engine::ui::UiElement& e : engine::ui::CollectGraphics(*runtime)) {
            engine::SceneObject& object = e.graphic->gameObject();
            // Markers follow points on the car; they may leave the screen with them.
            if (object.transform().parent() && object.transform().parent()->gameObject().name() == "Markers") continue;
            if (e.group.alpha < 0.5f) continue;
            const engine::Rect r = e.rect;
            if (auto* text = dynamic_cast<engine::Text*>(e.graphic); text && !text->text.empty()) {
                const float px = static_cast<float>(text->fontSize) * e.canvas->scaleFactor();
                EXPECT_GE(px, minText) << object.name() << " text \"" << text->text << "\"";
            }
            auto* button = object.GetComponent<engine::Button>();
            if (!button || !button->IsInteractable() || !e.group.interactable) continue;
            ++controls;
            const std::string name = object.name();
            EXPECT_GE(r.x, -0.5f) << name;
            EXPECT_GE(r.y, -0.5f) << name;
            EXPECT_LE(r.xMax(), w + 0.5f) << name;
            EXPECT_LE(r.yMax(), h + 0.5f) << name;
            EXPECT_GE(std::min(r.width, r.height), minTarget) << name;
            engine::SceneObject* hit = engine::ui::Raycast(*runtime, r.center()).object;
            const bool onTop = hit && (hit == &object || hit->transform().IsChildOf(object.transform()));
            EXPECT_TRUE(onTop) << name << " is covered by " << (hit ? hit->name() : "nothing");
        }
        EXPECT_GT(controls, 0);
    }
};

TEST_P(GarageLayoutTest, KeyControlsStayOnScreenUncoveredAndReadable) {
    Load();
    runtime->RunFrames(30);
    CheckScreen("menu");
    Press("Canvas/Lobby/CarButton", 30);
    CheckScreen("car choice");
    Press("Canvas/Choice/TuneButton", 30);
    CheckScreen("tuning home");
    Press("Canvas/Tuning/Home/Categories/Paint", 30);
    CheckScreen("paint");
    Press("Canvas/Tuning/Paint/Back", 30);
    Press("Canvas/Tuning/Home/Categories/Height", 30);
    CheckScreen("ride height");
}

INSTANTIATE_TEST_SUITE_P(Sizes, GarageLayoutTest,
                         ::testing::Values(Size{3840, 2160}, Size{1280, 720}, Size{800, 600}, Size{720, 1280}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace camber::testing
