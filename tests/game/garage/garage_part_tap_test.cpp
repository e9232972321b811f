// In the real garage a tap on the scene at a part's thumb works that part through the camera ray
// (the thumbs' trigger spheres are in the garage's physics world), and a second tap closes it.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/interaction/interactive_car_part.h"
#include "game/interaction/interactive_thumb.h"
#include "tests/game/garage/garage_support.h"

namespace camber::testing {
namespace {

using GaragePartTapTest = GarageScene;

TEST_F(GaragePartTapTest, ATapOnAThumbOfTheShownCarOpensAndClosesItsPart) {
    Load();
    runtime->RunFrames(10);
    auto* canvas = InteractiveCanvas::Instance();
    ASSERT_NE(canvas, nullptr);
    // A thumb whose marker shows (the near side of the shown car) on a part that opens.
    PartThumb* thumb = nullptr;
    for (PartThumb* t : runtime->FindObjectsOfType<PartThumb>())
        if (t->thumbObject() && t->thumbObject()->activeSelf() && t->attachedObject) thumb = t;
    ASSERT_NE(thumb, nullptr);
    auto* part = dynamic_cast<InteractiveCarPart*>(thumb->attachedObject.Get());
    ASSERT_NE(part, nullptr);
    // Where the thumb is now (the camera turns round the car, the part swings).
    auto tapAtThumb = [&] {
        const engine::Vector2 screen = engine::Canvas::ScreenSize();
        const engine::Vector3 at =
            engine::Camera::main()->WorldToScreenPoint(thumb->transform().position(), screen.x, screen.y);
        engine::PointerEventData tap;
        tap.position = {at.x, at.y};
        return tap;
    };
    engine::PointerEventData tap = tapAtThumb();
    EXPECT_EQ(canvas->PickThumb(tap.position), thumb);
    const bool wasOpen = part->IsOpened();
    canvas->OnSceneTap(tap);
    EXPECT_NE(part->IsOpened(), wasOpen);
    runtime->RunFrames(120);  // the motion ends
    tap = tapAtThumb();
    canvas->OnSceneTap(tap);
    EXPECT_EQ(part->IsOpened(), wasOpen);
}

}  // namespace
}  // namespace camber::testing
