// The renderer's looks, checked on offscreen pictures (320x240, software OpenGL through EGL):
// sun shadows, the sky and fog, multisampled edges, highlights per surface family, mipmapped
// tiled textures, and the graphics quality levels kept in the preferences.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/graphics_quality.h"
#include "engine/platform/platform.h"
#include "engine/platform/screenshot.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

constexpr int W = 320, H = 240;

int Level(FramePixels::Pixel p) { return p.r + p.g + p.b; }

std::string Show(FramePixels::Pixel p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// A UV sphere with outward normals, its faces wound as the renderer's front faces.
std::shared_ptr<Mesh> Sphere(float radius, int rings = 24, int segments = 48) {
    auto mesh = std::make_shared<Mesh>("Sphere");
    for (int r = 0; r <= rings; ++r) {
        const float theta = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * 3.14159265f * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            mesh->positions.push_back(n * radius);
            mesh->normals.push_back(n);
            mesh->uvs.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    std::vector<uint32_t> triangles;
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vector3 pa = mesh->positions[a];
        const Vector3 face = Vector3::Cross(mesh->positions[b] - pa, mesh->positions[c] - pa);
        if (Vector3::Dot(face, pa + mesh->positions[b] + mesh->positions[c]) < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    };
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t i = r * row + s;
            if (r > 0) add(i, i + 1, i + row);
            if (r + 1 < static_cast<uint32_t>(rings)) add(i + 1, i + row + 1, i + row);
        }
    mesh->AddSubMesh(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

class GlLooksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform = new Platform();
        PlatformOptions options;
        options.headless = true;
        options.width = W;
        options.height = H;
        platform->Init(options, &initError);
    }
    static void TearDownTestSuite() {
        delete platform;
        platform = nullptr;
        Canvas::SetScreenSize(1280, 720);
    }

    void SetUp() override {
        if (!platform->canRender()) GTEST_SKIP() << "No offscreen OpenGL here: " << initError;
        platform->ApplyGraphicsQuality(RenderQuality::HIGH);
        SceneObject* cameraObject = runtime.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override {
        if (platform && platform->canRender()) platform->ApplyGraphicsQuality(RenderQuality::MEDIUM);
    }

    MeshRenderer* Add(const std::string& name, std::shared_ptr<Mesh> mesh, std::string_view shader, Color color,
                      Vector3 position) {
        SceneObject* o = runtime.CreateObject(name);
        o->transform().SetPosition(position);
        o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
        auto* renderer = o->AddComponent<MeshRenderer>();
        auto material = Material::Create(name, shader);
        material->SetMainColor(color);
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    Light* AddSun(Vector3 forward) {
        auto* sun = runtime.CreateObject("Sun")->AddComponent<Light>();
        sun->type = LightType::Directional;
        sun->transform().SetForward(forward);
        return sun;
    }

    FramePixels Capture() {
        runtime.RunFrame();
        FramePixels pixels;
        std::string error;
        EXPECT_TRUE(platform->CaptureFrame(runtime, W, H, &pixels, &error)) << error;
        return pixels;
    }

    FramePixels::Pixel At(const FramePixels& frame, Vector3 world) const {
        const Vector3 p = camera->WorldToScreenPoint(world, W, H);
        return frame.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    static Platform* platform;
    static std::string initError;
    Runtime runtime;
    Camera* camera = nullptr;
};

Platform* GlLooksTest::platform = nullptr;
std::string GlLooksTest::initError;

// A car-sized box held up over a grey ground, the sun slanting in from -x: its shadow falls on
// the ground at +x. The renderer flags switch the shadow off from either side.
TEST_F(GlLooksTest, TheSunCastsASoftShadowOfABoxOnTheGroundUnlessARendererOptsOut) {
    struct Case {
        const char* name;
        bool cast, receive, shadow;
    };
    const Case cases[] = {
        {"casts and receives", true, true, true},
        {"the box does not cast", false, true, false},
        {"the ground does not receive", true, false, false},
    };
    camera->transform().SetPosition({0, 14, -9});
    camera->transform().LookAt(Vector3{2, 0, 0});
    AddSun(Vector3{1, -1, 0}.Normalized());
    MeshRenderer* ground = Add("Ground", MeshBuilder::Plane(40, 40), "Standard", {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0});
    MeshRenderer* box = Add("Car", MeshBuilder::Box({2, 0.6f, 2}), "Standard", {0.8f, 0.2f, 0.2f, 1}, {0, 3, 0});
    const Vector3 shaded{3, 0, 0}, beside{3, 0, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->castShadows = c.cast;
        ground->receiveShadows = c.receive;
        const FramePixels frame = Capture();
        const FramePixels::Pixel under = At(frame, shaded), lit = At(frame, beside);
        if (c.shadow) {
            EXPECT_LT(Level(under) * 10, Level(lit) * 7) << "shadow " << Show(under) << " lit " << Show(lit);
            // The edge between them is soft: walking from the shadow's middle out along z, the
            // ground passes through levels between shadow and light.
            int between = 0;
            for (float z = 0.5f; z < 2.0f; z += 0.02f) {
                const int level = Level(At(frame, {3, 0, z}));
                if (level > Level(under) + 15 && level < Level(lit) - 15) ++between;
            }
            EXPECT_GE(between, 3) << "a hard shadow edge";
        } else {
            EXPECT_NEAR(Level(under), Level(lit), 12) << "shadow " << Show(under) << " lit " << Show(lit);
        }
    }
}

// The sky: the zenith differs from the horizon and the ground plane from the sky; each preset
// has its own colours, the night darkest.
TEST_F(GlLooksTest, TheSkyShadesFromHorizonToZenithPerPresetAndTheGroundStandsApart) {
    camera->clearFlags = CameraClearFlags::Sky;
    camera->transform().SetPosition({0, 2, 0});
    camera->fieldOfView = 90;
    AddSun(Vector3{0, -1, 1}.Normalized());
    Add("Ground", MeshBuilder::Plane(400, 400), "Standard", {0.3f, 0.5f, 0.25f, 1}, {0, 0, 0});
    int topLevels[3] = {};
    for (SkyPreset preset : {SkyPreset::Day, SkyPreset::Dusk, SkyPreset::Night}) {
        SCOPED_TRACE(static_cast<int>(preset));
        camera->sky = preset;
        const FramePixels frame = Capture();
        const FramePixels::Pixel top = frame.At(W / 2, H - 2), horizon = frame.At(W / 2, H / 2 + 4),
                                 ground = frame.At(W / 2, 20);
        EXPECT_GT(std::abs(top.r - horizon.r) + std::abs(top.g - horizon.g) + std::abs(top.b - horizon.b), 20)
            << "top " << Show(top) << " horizon " << Show(horizon);
        EXPECT_GT(std::abs(ground.r - horizon.r) + std::abs(ground.g - horizon.g) + std::abs(ground.b - horizon.b), 20)
            << "ground " << Show(ground) << " horizon " << Show(horizon);
        topLevels[static_cast<int>(preset)] = Level(top);
        if (preset == SkyPreset::Day) EXPECT_GT(top.b, top.r + 40) << "a day sky is blue " << Show(top);
        if (preset == SkyPreset::Dusk) EXPECT_GT(horizon.r, horizon.b + 40) << "dusk glows orange " << Show(horizon);
    }
    EXPECT_LT(topLevels[2], topLevels[0] / 3);
    EXPECT_LT(topLevels[2], topLevels[1] / 2);
}

// Fog fades a far red box into the horizon's colour; without fog it stays red.
TEST_F(GlLooksTest, DistanceFogFadesFarSurfacesIntoTheHorizon) {
    camera->clearFlags = CameraClearFlags::Sky;
    camera->transform().SetPosition({0, 0, 0});
    AddSun(Vector3{0, -1, 1}.Normalized());
    Add("Far", MeshBuilder::Box({40, 40, 1}), "Standard", {1, 0, 0, 1}, {0, 0, 300});
    const FramePixels clear = Capture();
    const FramePixels::Pixel red = clear.At(W / 2, H / 2);
    EXPECT_GT(red.r, red.b + 80) << Show(red);

    camera->fogStart = 20;
    camera->fogEnd = 200;
    const FramePixels fogged = Capture();
    const FramePixels::Pixel box = fogged.At(W / 2, H / 2), sky = fogged.At(4, H / 2);
    EXPECT_NEAR(box.r, sky.r, 6) << Show(box) << " against the horizon " << Show(sky);
    EXPECT_NEAR(box.g, sky.g, 6) << Show(box) << " against the horizon " << Show(sky);
    EXPECT_NEAR(box.b, sky.b, 6) << Show(box) << " against the horizon " << Show(sky);
}

// A white slanted square on black: multisampled, its edge pixels are partly covered and come
// out grey; at the low level (no multisampling) every pixel is black or white.
TEST_F(GlLooksTest, MultisamplingSoftensEdgesAtTheQualitiesThatUseIt) {
    MeshRenderer* square = Add("Square", MeshBuilder::Box({2, 2, 0.1f}), "Unlit/Color", Color::White(), {0, 0, 5});
    square->transform().SetEulerAngles({0, 0, 17});
    auto between = [](const FramePixels& frame) {
        int count = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int level = Level(frame.At(x, y));
                if (level > 60 && level < 700) ++count;
            }
        return count;
    };
    for (int level : {RenderQuality::LOW, RenderQuality::MEDIUM, RenderQuality::HIGH}) {
        SCOPED_TRACE(level);
        platform->ApplyGraphicsQuality(level);
        const int edge = between(Capture());
        if (RenderQuality::ForLevel(level).msaaSamples > 1) EXPECT_GT(edge, 100);
        else EXPECT_EQ(edge, 0);
    }
}

// Two grey spheres lit from behind the camera: the polished metal one's highlight is far
// brighter than anything on the matte one; paint sits between them.
TEST_F(GlLooksTest, HighlightsTellPolishedMetalPaintAndMatteApart) {
    camera->transform().SetPosition({0, 0, -6});
    AddSun(Vector3{0.2f, -0.3f, 1}.Normalized());
    struct Family {
        const char* name;
        float glossiness, metallic;
    };
    const Family families[] = {{"chrome", 0.95f, 1.0f}, {"paint", 0.7f, 0.0f}, {"matte", 0.1f, 0.0f}};
    int peaks[3] = {};
    auto sphere = Sphere(1.5f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(families[i].name);
        MeshRenderer* renderer = Add(families[i].name, sphere, "Standard", {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0});
        renderer->sharedMaterial()->SetFloat("_Glossiness", families[i].glossiness);
        renderer->sharedMaterial()->SetFloat("_Metallic", families[i].metallic);
        const FramePixels frame = Capture();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) peaks[i] = std::max(peaks[i], Level(frame.At(x, y)));
        EXPECT_GT(Level(frame.At(W / 2, H / 2)), 60) << "the sphere is drawn";
        Destroy(renderer->gameObject());
        runtime.RunFrame();
    }
    EXPECT_GT(peaks[0], peaks[1]);
    EXPECT_GT(peaks[1], peaks[2] + 60);
    EXPECT_GT(peaks[0], 700) << "polished metal's highlight is near white";
}

// A fine checker tiled many times over a lit ground seen at a grazing angle: mipmapped, the far
// ground settles to an even grey; a point-filtered texture (no mipmaps) sparkles there.
TEST_F(GlLooksTest, ATiledTextureOnALitMaterialIsMipmappedInTheDistance) {
    camera->transform().SetPosition({0, 1.5f, 0});
    camera->transform().LookAt(Vector3{0, 0, 30});
    AddSun(Vector3{0, -1, 0.3f}.Normalized());
    MeshRenderer* ground = Add("Road", MeshBuilder::Plane(200, 200), "Standard", Color::White(), {0, 0, 100});
    auto roughness = [&](TextureFilter filter) {
        auto checker = Texture::Checker("Fine", 64, 64, 1, Color::Black(), Color::White());
        checker->filter = filter;
        ground->sharedMaterial()->SetMainTexture(checker);
        ground->sharedMaterial()->SetMainTextureScale({100, 100});
        const FramePixels frame = Capture();
        // Differences between neighbours over a band of far ground just below the horizon.
        long sum = 0;
        const Vector3 farPoint = camera->WorldToScreenPoint({0, 0, 60}, W, H);
        const int y0 = static_cast<int>(farPoint.y);
        for (int y = y0 - 6; y < y0; ++y)
            for (int x = 40; x < W - 40; ++x) sum += std::abs(Level(frame.At(x, y)) - Level(frame.At(x + 1, y)));
        return sum / (6 * (W - 80));
    };
    const long mipmapped = roughness(TextureFilter::Bilinear);
    const long sparkling = roughness(TextureFilter::Point);
    EXPECT_LT(mipmapped * 4, sparkling) << "mipmapped " << mipmapped << ", point filtered " << sparkling;
    EXPECT_LT(mipmapped, 12);
}

// The quality levels: the automatic choice from a frame's cost, the level stored and applied by
// SetGraphicsQuality, and a level written to the preferences by someone else picked up.
TEST_F(GlLooksTest, GraphicsQualityIsChosenStoredAndApplied) {
    struct Cost {
        double ms;
        int level;
    };
    for (Cost c : {Cost{2, 2}, Cost{6.9, 2}, Cost{7, 1}, Cost{14, 1}, Cost{15, 0}, Cost{80, 0}})
        EXPECT_EQ(ChooseGraphicsQuality(c.ms), c.level) << c.ms << " ms";

    Prefs::OpenInMemory();
    SetGraphicsQuality(0);
    EXPECT_EQ(Prefs::GetInt("GraphicsQuality", -1), 0);
    EXPECT_EQ(GetGraphicsQuality(), 0);
    EXPECT_EQ(platform->renderer()->quality().msaaSamples, 1);
    SetGraphicsQuality(7);  // out of range: the nearest level
    EXPECT_EQ(Prefs::GetInt("GraphicsQuality", -1), 2);
    EXPECT_EQ(platform->renderer()->quality().shadowMapSize, RenderQuality::ForLevel(2).shadowMapSize);

    Prefs::SetInt("GraphicsQuality", 1);  // the settings panel writing the preference itself
    Capture();
    EXPECT_EQ(GetGraphicsQuality(), 1);
    EXPECT_EQ(platform->renderer()->quality().msaaSamples, RenderQuality::ForLevel(1).msaaSamples);
    Prefs::Close();
}

}  // namespace
}  // namespace engine
