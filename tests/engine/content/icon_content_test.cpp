// The icons of the game's content: wheel icons drawn from their rim meshes show each design
// (counted spokes), car icons show the car, and drawn through the UI a colour icon takes its
// tint while a car icon stays a picture.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/content/assets.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_icon.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

class IconContent : public ::testing::Test {
protected:
    void SetUp() override { SetContentRoot({}); }  // the repository's content folder
};

// Times the picture goes from see-through to solid and back on a circle round its middle.
int CrossingsAround(const Texture& t, float radiusPixels) {
    const float cx = static_cast<float>(t.width()) * 0.5f, cy = static_cast<float>(t.height()) * 0.5f;
    const int steps = 720;
    int crossings = 0;
    bool last = false;
    for (int i = 0; i <= steps; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / steps;
        const Color c = t.GetPixel(static_cast<int>(cx + radiusPixels * std::cos(a)), static_cast<int>(cy + radiusPixels * std::sin(a)));
        const bool solid = c.a > 0.5f;
        if (i > 0 && solid != last) ++crossings;
        last = solid;
    }
    return crossings;
}

TEST_F(IconContent, WheelIconsShowTheirRimDesign) {
    // Spoked designs let the background through between the spokes; the dish covers it all.
    const struct {
        const char* icon;
        int gaps;  // openings round the rim half way out
    } cases[] = {{"WheelClassic", 0}, {"WheelChrome", 0}, {"WheelSport", 5}, {"WheelSpoke", 16}, {"WheelTurbine", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        auto sprite = Assets::Load<Sprite>(std::string("sprites/Cars/Icons/") + c.icon);
        ASSERT_TRUE(sprite && sprite->texture());
        const Texture& t = *sprite->texture();
        // The tyre fills the picture but for its margin; the rim's face lies at about 40% of it.
        const float tyre = static_cast<float>(t.width()) * 0.5f * 0.88f;
        EXPECT_GT(t.GetPixel(t.width() / 2, t.height() / 2 + static_cast<int>(tyre * 0.95f)).a, 0.9f) << "the tyre";
        EXPECT_LT(t.GetPixel(1, 1).a, 0.05f) << "a clear corner";
        EXPECT_EQ(CrossingsAround(t, tyre * 0.4f), 2 * c.gaps);
    }
}

TEST_F(IconContent, CarIconsAreTheCarInItsColour) {
    for (const char* car : {"Coupe", "Hatch", "Sedan", "Suv", "Police"}) {
        SCOPED_TRACE(car);
        auto sprite = Assets::Load<Sprite>(std::string("sprites/Cars/") + car);
        ASSERT_TRUE(sprite && sprite->texture());
        const Texture& t = *sprite->texture();
        int solid = 0, dark = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const Color c = t.GetPixel(x, y);
                solid += c.a > 0.9f;
                dark += c.a > 0.9f && c.r + c.g + c.b < 0.3f;  // tyres and glass
            }
        const int n = t.width() * t.height();
        EXPECT_GT(solid, n / 5) << "a car fills a good part of its icon";
        EXPECT_LT(solid, n * 9 / 10) << "on a clear background";
        EXPECT_GT(dark, n / 100);
    }
    // The paint shows: a red car's icon is mostly red where it is not dark.
    MeshIconPart body;
    body.mesh = MeshBuilder::CarBody(4.4f, 1.8f, 1.4f);
    body.colors = {{0.8f, 0.1f, 0.1f, 1}, {0.1f, 0.1f, 0.15f, 1}};
    auto icon = MeshIcon::Render("red", 128, 64, {body});
    int red = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const Color c = icon->GetPixel(x, y);
            red += c.a > 0.9f && c.r > 2.0f * c.g && c.r > 2.0f * c.b;
        }
    EXPECT_GT(red, 128 * 64 / 6);
    EXPECT_EQ(MeshIcon::Render("none", 8, 8, {})->GetPixel(4, 4).a, 0.0f);
}

TEST_F(IconContent, DrawnThroughTheUiAColourIconTakesItsTintAndACarIconIsAPicture) {
    Platform platform;
    PlatformOptions options;
    options.headless = true;
    options.width = 320;
    options.height = 160;
    std::string error;
    platform.Init(options, &error);
    if (!platform.canRender()) GTEST_SKIP() << "No offscreen OpenGL here: " << error;
    Canvas::SetScreenSize(320, 160);
    Runtime runtime;
    SceneObject* cameraObject = runtime.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>()->backgroundColor = {0, 0, 0.25f, 1};
    SceneObject* canvas = runtime.CreateObject("Canvas");
    canvas->AddComponent<Canvas>()->referenceResolution = {320, 160};
    auto add = [&](const char* name, float x, const char* sprite, Color tint) {
        SceneObject* o = runtime.CreateObject(name, canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = {160, 160};
        rt->anchoredPosition = {x, 0};
        auto* image = o->AddComponent<Image>();
        image->sprite = Assets::Load<Sprite>(sprite);
        image->color = tint;
    };
    // An option's icon is drawn in its iconColor: the wheel-colour swatch tinted orange.
    add("Colour", 0, "sprites/Garage/White", {1, 0.5f, 0, 1});
    add("Car", 160, "sprites/Cars/Coupe", Color::White());
    runtime.RunFrame();
    FramePixels frame;
    ASSERT_TRUE(platform.CaptureFrame(runtime, 320, 160, &frame, &error)) << error;
    const auto swatch = frame.At(80, 80);
    EXPECT_NEAR(swatch.r, 255, 3);
    EXPECT_NEAR(swatch.g, 128, 3);
    EXPECT_NEAR(swatch.b, 0, 3);
    int background = 0, other = 0;
    long sum = 0, sq = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 160; x < 320; ++x) {
            const auto p = frame.At(x, y);
            const int v = p.r + p.g + p.b;
            (p.r < 4 && p.g < 4 && std::abs(p.b - 64) < 4 ? background : other)++;
            sum += v, sq += static_cast<long>(v) * v;
        }
    EXPECT_GT(other, 160 * 160 / 6) << "the car covers part of its icon";
    EXPECT_GT(background, 160 * 160 / 6) << "and the background shows round it";
    const double n = 160.0 * 160.0, mean = static_cast<double>(sum) / n;
    EXPECT_GT(static_cast<double>(sq) / n - mean * mean, 1000.0) << "a picture, not a flat patch";
    Canvas::SetScreenSize(1280, 720);
}

}  // namespace
}  // namespace engine
