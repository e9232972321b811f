// Draws small scenes offscreen (320x240, software OpenGL through EGL) and checks the pixels.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen_overlay.h"
#include "engine/platform/screenshot.h"
#include "engine/platform/text_rasterizer.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

constexpr int W = 320, H = 240;
// Camera background: dark blue, far from every colour the tests draw.
constexpr Color BACKGROUND{0.0f, 0.0f, 0.25f, 1.0f};

// One headless Platform serves the whole suite, while gtest builds a new fixture object, and with
// it a new Runtime, for each test. The renderer and its counters therefore carry over from test to
// test, but scene objects do not.
class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform = new Platform();
        PlatformOptions options;
        options.headless = true;
        options.width = W;
        options.height = H;
        // The result is not checked here: SetUp asks canRender() before each test and gives
        // initError as the reason for skipping.
        platform->Init(options, &initError);
    }
    static void TearDownTestSuite() {
        delete platform;
        platform = nullptr;
        // The screen size is static and outlives the platform, so it is put back for suites that
        // run later in the same process.
        Canvas::SetScreenSize(1280, 720);
    }
    void TearDown() override { Canvas::SetScreenSize(1280, 720); }

    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests can use the renderer
        // without asking again.
        if (!platform->canRender()) GTEST_SKIP() << "No offscreen OpenGL here: " << initError;
        // The canvas size equals the capture size, so canvas positions can be used directly as
        // pixel coordinates in the checks.
        Canvas::SetScreenSize(W, H);
        SceneObject* cameraObject = runtime.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        camera->backgroundColor = BACKGROUND;
    }

    // A box of the given shader and colour at z metres in front of the camera.
    MeshRenderer* AddBox(const std::string& name, std::string_view shader, Color color, float z = 5.0f,
                         Vector3 size = {2, 2, 2}) {
        SceneObject* o = runtime.CreateObject(name);
        o->transform().SetPosition({0, 0, z});
        // The camera is left at the origin looking along +z, so the default box, 2 deep at z = 5,
        // shows its front face at z = 4 around the picture's centre.
        o->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Box(size);
        auto* renderer = o->AddComponent<MeshRenderer>();
        auto material = Material::Create(name, shader);
        material->SetMainColor(color);
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    SceneObject* AddCanvas() {
        SceneObject* o = runtime.CreateObject("Canvas");
        // The reference resolution matches the screen size set in SetUp, which keeps the canvas
        // scale at 1.
        o->AddComponent<Canvas>()->referenceResolution = {W, H};
        return o;
    }
    // A rect with its bottom-left corner at (x, y), in pixels of the 320x240 canvas.
    SceneObject* AddRect(SceneObject* parent, const std::string& name, float x, float y, float w, float h) {
        SceneObject* o = runtime.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        // With both anchors on the parent's corner, sizeDelta is the size itself; with the pivot
        // at 0, anchoredPosition is the rect's bottom-left corner.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->sizeDelta = {w, h};
        rt->anchoredPosition = {x, y};
        return o;
    }

    // Draws the scene as it stands and does not advance it, so tests call runtime.RunFrame() first
    // when objects were added or destroyed. A failed capture is recorded as a test failure, but
    // the test goes on.
    FramePixels Capture() {
        FramePixels pixels;
        std::string error;
        EXPECT_TRUE(platform->CaptureFrame(runtime, W, H, &pixels, &error)) << error;
        return pixels;
    }

    static Platform* platform;
    static std::string initError;
    Runtime runtime;
    Camera* camera = nullptr;
};

Platform* GlRendererTest::platform = nullptr;
std::string GlRendererTest::initError;

// The tolerance applies to each channel on its own; the default of 3 leaves room for rounding to 8
// bits.
bool Near(FramePixels::Pixel p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

std::string Show(FramePixels::Pixel p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Asks for all three channels at once: white glyphs pass, partly covered edge pixels too if bright
// enough, while the pure red, green and blue shapes and the dark background fail.
bool IsTextPixel(FramePixels::Pixel p) { return p.r > 100 && p.g > 100 && p.b > 100; }

TEST_F(GlRendererTest, BoxImageAndTextLandWhereTheyBelong) {
    AddBox("Box", "Unlit/Color", {1, 0, 0, 1});
    SceneObject* canvas = AddCanvas();
    // Covers x 10 to 59 and y 10 to 39. The points checked below lie just inside two corners and
    // in the middle, and (62, 25) lies just past the right edge.
    AddRect(canvas, "Badge", 10, 10, 50, 30)->AddComponent<Image>()->color = {0, 1, 0, 1};
    // Text in the top-right corner, longer than its rect: what does not fit must be cut off.
    auto* text = AddRect(canvas, "Label", 200, 180, 100, 40)->AddComponent<Text>();
    text->text = "SCORE 1234 AND MUCH MORE TEXT THAN FITS IN HERE";
    text->fontSize = 16;
    text->color = Color::White();
    runtime.RunFrame();

    const FramePixels frame = Capture();
    ASSERT_EQ(frame.width, W);
    EXPECT_TRUE(Near(frame.At(W / 2, H / 2), 255, 0, 0)) << "box centre " << Show(frame.At(W / 2, H / 2));
    // The background's blue of 0.25 becomes 0.25 * 255 = 63.75, stored as 64.
    EXPECT_TRUE(Near(frame.At(0, 0), 0, 0, 64)) << "background " << Show(frame.At(0, 0));
    for (auto [x, y] : {std::pair{12, 12}, {35, 25}, {58, 38}})
        EXPECT_TRUE(Near(frame.At(x, y), 0, 255, 0)) << "image at " << x << "," << y << " " << Show(frame.At(x, y));
    EXPECT_FALSE(Near(frame.At(62, 25), 0, 255, 0)) << "image spills past its right edge";

    // Sorts each text pixel of the frame by whether it lies in the label's rect, x 200 to 299 and
    // y 180 to 219. A single one outside means the text was not clipped.
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!IsTextPixel(frame.At(x, y))) continue;
            (x >= 200 && x < 300 && y >= 180 && y < 220 ? inside : outside)++;
        }
    EXPECT_GT(inside, 40) << "text pixels inside the label's rect";
    EXPECT_EQ(outside, 0) << "text pixels outside the label's rect";
}

TEST_F(GlRendererTest, UiQuadsGoOutInAFewDrawsWithTheirOwnColoursAndTexts) {
    // A menu of twelve buttons, each a tinted image with its own label texture: the quads are
    // drawn in batches of up to eight textures, yet each keeps its colour and its text.
    SceneObject* canvas = AddCanvas();
    // Buttons are 20 wide and start every 25 pixels, so the last one covers x 285 to 304 and still
    // fits in the 320 of the frame.
    for (int i = 0; i < 12; ++i) {
        SceneObject* button = AddRect(canvas, "Button", 10.0f + 25.0f * i, 100, 20, 60);
        button->AddComponent<Image>()->color = i % 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
        // The label fills only the lower half of its button, y 100 to 129, which leaves the upper
        // half free for checking the tint.
        auto* label = AddRect(button, "Label", 0, 0, 20, 30)->AddComponent<Text>();
        label->text = std::to_string(i % 10);
        label->fontSize = 20;
        label->color = Color::White();
    }
    runtime.RunFrame();
    const FramePixels frame = Capture();
    // With at most eight textures in a draw, 13 textures need at least two draws; the limit of
    // three leaves one to spare.
    EXPECT_LE(platform->renderer()->stats().drawCalls, 3) << "24 quads of 13 textures";
    for (int i = 0; i < 12; ++i) {
        // Two pixels in from the button's left edge. The label loop takes the 2 off again and so
        // scans the button's full width of 20.
        const int x = 12 + 25 * i;
        const FramePixels::Pixel top = frame.At(x, 150);  // above the label
        EXPECT_TRUE(i % 2 ? Near(top, 255, 0, 0) : Near(top, 0, 0, 255)) << "button " << i << " " << Show(top);
        int textPixels = 0;
        for (int y = 100; y < 130; ++y)
            for (int dx = 0; dx < 20; ++dx) textPixels += IsTextPixel(frame.At(x - 2 + dx, y));
        EXPECT_GT(textPixels, 5) << "label of button " << i;
    }
}

TEST_F(GlRendererTest, ShaderFamiliesTintAsTheirPropertiesSay) {
    struct Case {
        const char* shader;
        const char* property;  // besides "_Color", which is white
        Color value;
        int channel;           // 0 r, 1 g, 2 b: the channel that must dominate
    };
    const Case cases[] = {
        {"Standard", "_Color", {1, 0, 0, 1}, 0},
        {"Standard (Specular setup)", "_Color", {0, 1, 0, 1}, 1},
        {"Zu/MaskedStandart(Specular setup)", "_MaskColor", {0, 0, 1, 1}, 2},
        {"Custom/StandardColor (Specular setup)", "_MaskColor", {0, 1, 0, 1}, 1},
        {"ColorMask/Standard", "_RedColor", {1, 0, 0, 1}, 0},
        {"Unlit/Texture", "_Color", {0, 0, 1, 1}, -1},  // ignores _Color: white texture stays white
        {"Standard", "_EmissionColor", {0, 1, 0, 1}, 1},
    };
    auto* light = runtime.CreateObject("Sun")->AddComponent<Light>();
    light->type = LightType::Directional;
    // Without this light the lit shaders would get no direct light on the face that is checked.
    light->transform().SetForward({0, 0, 1});  // shining the way the camera looks: faces lit head on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shader) + " " + c.property);
        MeshRenderer* box = AddBox("Box", c.shader, Color::White());
        // A white base under the light would be bright in every channel and hide the emission, so
        // it is turned down to a dark grey first.
        if (std::string(c.property) == "_EmissionColor") box->sharedMaterial()->SetMainColor({0.1f, 0.1f, 0.1f, 1});
        // For the "_Color" cases this replaces the white given to AddBox; in the others the main
        // colour stays as it was and the named property has to do the tinting.
        box->sharedMaterial()->SetColor(c.property, c.value);
        runtime.RunFrame();
        const FramePixels::Pixel p = Capture().At(W / 2, H / 2);
        const int channels[3] = {p.r, p.g, p.b};
        if (c.channel < 0) {
            EXPECT_TRUE(Near(p, 255, 255, 255)) << Show(p);
        } else {
            // Lit shaders have no exact expected value here, so the test only asks that the chosen
            // channel leads each of the others by more than 100.
            for (int i = 0; i < 3; ++i) {
                if (i != c.channel) {
                    EXPECT_GT(channels[c.channel], channels[i] + 100) << Show(p);
                }
            }
        }
        // All cases put their box in the same place, so the old one must be gone before the next
        // is captured.
        Destroy(box->gameObject());
        runtime.RunFrame();
    }
}

TEST_F(GlRendererTest, UnknownShaderDrawsLitAndWarnsOncePerName) {
    Log::Capture log;
    AddBox("A", "Legacy Shaders/Bumped Diffuse", {1, 0, 0, 1}, 5);
    // Large enough to show around the nearer box: its edge is at 4 / 7.5 = 0.53 of its distance,
    // against 1 / 4 = 0.25 for the first. So both materials are really in view.
    AddBox("B", "Legacy Shaders/Bumped Diffuse", {1, 0, 0, 1}, 8, {8, 8, 1});
    runtime.RunFrame();
    Capture();
    // A second capture on purpose: two materials in two frames give four occasions to warn, and
    // only one warning may appear.
    const FramePixels::Pixel p = Capture().At(W / 2, H / 2);
    // The scene has no light object, yet the red must still be clearly visible.
    EXPECT_GT(p.r, 100) << Show(p);
    int warnings = 0;
    for (const LogEntry& e : log.Entries())
        if (e.message.find("Legacy Shaders/Bumped Diffuse") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(GlRendererTest, GlassBlendsOverWhatIsBehindIt) {
    AddBox("Wall", "Unlit/Color", {1, 0, 0, 1}, 10, {20, 20, 1});
    // Half-transparent blue glass in front, and a fainter pane between it and the wall: both
    // must show, so they are drawn back to front over the opaque wall.
    AddBox("Glass", "Transparent/Diffuse", {0, 0, 1, 0.5f}, 4, {3, 3, 0.1f});
    // Created after the nearer glass, so drawing in creation order would put the panes the wrong
    // way round.
    AddBox("Pane", "Transparent/Diffuse", {0, 1, 0, 0.5f}, 6, {3, 3, 0.1f});
    runtime.RunFrame();
    const FramePixels::Pixel p = Capture().At(W / 2, H / 2);
    EXPECT_GT(p.r, 30) << "the wall shows through " << Show(p);
    EXPECT_GT(p.g, 15) << "the far pane shows through the near one " << Show(p);
    EXPECT_GT(p.b, 40) << "the near pane tints " << Show(p);
    // At full brightness, half blending takes the wall's red from 255 to 128 to 64, the far pane's
    // green from 128 to 64, and leaves the near pane's blue at 128. In the wrong order green would
    // beat blue. The limits above are lower to leave room for shading.
    EXPECT_GT(p.b, p.g) << "the near pane is drawn last " << Show(p);
}

TEST_F(GlRendererTest, CanvasGroupAlphaAndFillAmount) {
    SceneObject* canvas = AddCanvas();
    SceneObject* panel = AddRect(canvas, "Panel", 0, 0, W, H);
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* bar = AddRect(panel, "Bar", 0, 100, 200, 20)->AddComponent<Image>();
    bar->color = Color::White();
    bar->fillMethod = Image::FillMethod::Horizontal;
    // Half of the bar's 200 pixels are filled, x 0 to 99, so x = 50 lies in the fill and x = 150
    // beyond it.
    bar->fillAmount = 0.5f;
    runtime.RunFrame();
    const FramePixels frame = Capture();
    const FramePixels::Pixel filled = frame.At(50, 110);
    // The panel's alpha must reach its child: white at one half over (0, 0, 64) gives 128 for red
    // and green, and 128 + 32 = 160 for blue.
    EXPECT_TRUE(Near(filled, 128, 128, 160, 6)) << "half white over the background " << Show(filled);
    EXPECT_TRUE(Near(frame.At(150, 110), 0, 0, 64)) << "past the fill " << Show(frame.At(150, 110));
}

TEST_F(GlRendererTest, OverlayDrawsOverTheUi) {
    SceneObject* canvas = AddCanvas();
    AddRect(canvas, "Full", 0, 0, W, H)->AddComponent<Image>()->color = {0, 1, 0, 1};
    ScreenOverlay::SetDrawCallback([](OverlayPainter& p) {
        // Fills the left half only, x 0 to 159, so one frame shows both the overlay on top and the
        // green UI left alone beside it.
        p.FillRect({0, 0, static_cast<float>(p.width()) / 2, static_cast<float>(p.height())}, {1, 0, 1, 1});
    });
    runtime.RunFrame();
    const FramePixels frame = Capture();
    // The callback is static and would go on drawing in later tests, so it is removed before the
    // checks.
    ScreenOverlay::SetDrawCallback(nullptr);
    EXPECT_TRUE(Near(frame.At(40, 120), 255, 0, 255)) << Show(frame.At(40, 120));
    EXPECT_TRUE(Near(frame.At(280, 120), 0, 255, 0)) << Show(frame.At(280, 120));
}

TEST_F(GlRendererTest, LensFlareBrightensWhereTheLightIs) {
    SceneObject* lamp = runtime.CreateObject("Lamp");
    // Straight ahead of the camera, so the flare's centre falls on the middle pixel.
    lamp->transform().SetPosition({0, 0, 10});
    auto* flare = lamp->AddComponent<LensFlare>();
    flare->color = {1, 1, 0, 1};
    runtime.RunFrame();
    const FramePixels::Pixel lit = Capture().At(W / 2, H / 2);
    EXPECT_GT(lit.r, 200) << Show(lit);
    EXPECT_GT(lit.g, 200) << Show(lit);
    // No frame is run in between: the next capture must read the changed brightness from the
    // component itself, and at 0 only the background is left.
    flare->brightness = 0;
    const FramePixels::Pixel dark = Capture().At(W / 2, H / 2);
    EXPECT_TRUE(Near(dark, 0, 0, 64)) << Show(dark);
}

TEST_F(GlRendererTest, UploadsAreSharedPerAssetAndFreedWhenTheAssetGoes) {
    GlRenderer* renderer = platform->renderer();
    ASSERT_NE(renderer, nullptr);
    // Drops what earlier tests left in the shared renderer, so that the counts taken next are a
    // steady baseline.
    renderer->CollectGarbage();
    const uint64_t before = renderer->stats().meshUploads;
    const size_t cachedBefore = renderer->stats().cachedMeshes;
    {
        // The block ends this reference to the mesh. It must be gone before the last
        // CollectGarbage, or the mesh would still count as in use.
        std::shared_ptr<Mesh> shared = MeshBuilder::Box({1, 1, 1});
        for (float x : {-2.0f, 2.0f}) {
            MeshRenderer* box = AddBox("Box", "Standard", {1, 1, 1, 1});
            box->transform().SetPosition({x, 0, 6});
            // Replaces the mesh AddBox made before anything is drawn, so those meshes are never
            // uploaded and do not disturb the count.
            box->GetComponent<MeshFilter>()->sharedMesh = shared;
        }
        runtime.RunFrame();
        Capture();
        Capture();
        EXPECT_EQ(renderer->stats().meshUploads, before + 1) << "one upload for two renderers, two frames";
        // The filters hold the other references to the mesh; they go with their objects, and the
        // frame after it completes the destruction.
        for (MeshFilter* f : runtime.FindObjectsOfType<MeshFilter>()) Destroy(f->gameObject());
        runtime.RunFrame();
    }
    renderer->CollectGarbage();
    EXPECT_EQ(renderer->stats().cachedMeshes, cachedBefore);
}

TEST_F(GlRendererTest, VisibilityFollowsTheCamera) {
    MeshRenderer* ahead = AddBox("Ahead", "Standard", Color::White(), 5);
    MeshRenderer* behind = AddBox("Behind", "Standard", Color::White(), -5);
    MeshRenderer* hidden = AddBox("OtherLayer", "Standard", Color::White(), 5);
    hidden->gameObject().SetLayer(5);
    // Every layer but 5. The box on layer 5 stands exactly where the visible one does, so only the
    // mask can tell them apart.
    camera->cullingMask = ~(1 << 5);
    runtime.RunFrame();
    // The cast matters: 320 / 240 in whole numbers would give an aspect of 1 instead of 1.33.
    UpdateVisibility(runtime, static_cast<float>(W) / H);
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(GlRendererTest, ScreenshotWritesAPngOfTheFrameSize) {
    AddBox("Box", "Unlit/Color", {1, 0, 0, 1});
    runtime.RunFrame();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "camber_gl_screenshot_test";
    // Clears what an interrupted earlier run may have left, so the file found below is the one
    // written now.
    std::filesystem::remove_all(dir);
    // Neither directory exists at this point, so Screenshot has to create the whole path.
    const std::filesystem::path file = dir / "nested" / "shot.png";
    const ScreenshotResult result = Screenshot(file);
    ASSERT_TRUE(result.ok) << result.error;
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with 8 signature bytes, then the IHDR chunk's 4-byte length and 4-byte name,
    // then width at byte 16 and height at byte 20: 24 bytes in all.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::memcmp(header, signature, 8), 0);
    // PNG stores numbers with the highest byte first: a width of 320 is 0, 0, 1, 64, which is 256
    // + 64.
    auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(be32(16), W);
    EXPECT_EQ(be32(20), H);
    // No partial file may be left beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
    std::filesystem::remove_all(dir);
}

TEST_F(GlRendererTest, ScreenshotToAnUnwritablePathFailsWithAReason) {
    Log::Capture log;
    runtime.RunFrame();
    // Directories cannot be created under /proc, whatever rights the test runs with, so writing
    // has to fail.
    const ScreenshotResult result = Screenshot("/proc/camber-no-such-place/shot.png");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("shot.png"), std::string::npos) << result.error;
}

TEST(HeadlessPlatformTest, TheOffscreenContextIsMadeAtTheFirstDrawingUse) {
    Platform platform;
    PlatformOptions options;
    options.headless = true;
    options.width = 64;
    options.height = 32;
    std::string error;
    // Init must succeed even on a machine without OpenGL, because a headless start does not make a
    // context yet.
    ASSERT_TRUE(platform.Init(options, &error)) << error;
    EXPECT_FALSE(platform.contextMade()) << "no context at launch";
    Runtime runtime;
    SceneObject* cameraObject = runtime.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    platform.Render(runtime);  // headless: visibility only
    runtime.RunFrame();
    EXPECT_FALSE(platform.contextMade()) << "frames draw nothing headless";
    FramePixels pixels;
    // Width and height of 0 stand for the platform's own size, which is why the picture is
    // expected to be 64x32. This is the first call that needs a context.
    const bool drawn = platform.CaptureFrame(runtime, 0, 0, &pixels, &error);
    // Without OpenGL the checks above have still run; only those that need a picture are skipped.
    if (!drawn) GTEST_SKIP() << "No offscreen OpenGL here: " << error;
    EXPECT_TRUE(platform.contextMade());
    EXPECT_EQ(pixels.width, 64);
    EXPECT_EQ(pixels.height, 32);
    platform.Shutdown();
    EXPECT_FALSE(platform.contextMade());
}

TEST(ScreenshotTest, WithNoPlatformRunningAnOffscreenContextIsMadeForTheShot) {
    // Needs the earlier suites to have removed their platforms, as TearDownTestSuite does; with
    // one still running, the shot would not take the path tested here.
    ASSERT_EQ(Platform::Current(), nullptr);
    Runtime runtime;
    SceneObject* cameraObject = runtime.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    runtime.RunFrame();
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "camber_gl_lone_shot.png";
    const ScreenshotResult result = Screenshot(file);
    // Only an error that mentions OpenGL counts as a missing feature of the machine; any other
    // failure falls through to the assertion and fails the test.
    if (!result.ok && result.error.find("OpenGL") != std::string::npos) GTEST_SKIP() << result.error;
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Platform::Current(), nullptr) << "the stand-in context is gone after the shot";
    // A rough check that the file holds a picture and not just a header; its contents are not
    // decoded.
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine
