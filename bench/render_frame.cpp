// One drawn frame of a garage-sized scene at 1280x720 offscreen (software OpenGL through EGL when
// there is no GPU), against a bare clear of the same framebuffer on the same context in the same
// run, in alternating rounds (for information: no goal is set); frame_ms is what a frame costs here.
// Skipped (with the reason) where no offscreen OpenGL context can be made.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/offscreen_fixture.h"
#include "bench/ratio_reporter.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// The same two numbers size the offscreen target and go to CompareFrameWithClear, so the drawn
// frame and the bare clear cover the same pixels.
constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr int CARS = 12;         // a showroom row of cars, each with four wheels
constexpr int UI_BUTTONS = 10;   // menu buttons with a label each

// Makes one object per call. The mesh is shared by pointer and the material list is taken by value
// and moved on, so a caller can reuse both. BuildScene calls it 61 times: the ground, 12 bodies
// and 48 wheels.
void AddRenderer(engine::Runtime& runtime, const std::shared_ptr<engine::Mesh>& mesh,
                 engine::MeshRenderer::MaterialList materials, engine::Vector3 position) {
    engine::SceneObject* o = runtime.CreateObject("Part");
    o->transform().SetPosition(position);
    o->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(materials));
}

void BuildScene(engine::Runtime& runtime) {
    engine::SceneObject* cameraObject = runtime.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform().SetPosition({0, 4, -14});
    // LookAt turns the camera from where it stands, so the position has to be set first.
    cameraObject->transform().LookAt(engine::Vector3{0, 0.5f, 0});
    auto* sun = runtime.CreateObject("Sun")->AddComponent<engine::Light>();
    sun->type = engine::LightType::Directional;
    sun->transform().SetEulerAngles({50, -30, 0});

    auto ground = engine::Material::Create("Ground", "Standard");
    ground->SetMainTexture(engine::Texture::Checker("Floor", 256, 256, 32, {0.3f, 0.3f, 0.3f, 1}, {0.5f, 0.5f, 0.5f, 1}));
    AddRenderer(runtime, engine::MeshBuilder::Plane(60, 60), {ground}, {0, 0, 0});
    auto body = engine::MeshBuilder::CarBody(4, 1.8f, 1.4f);
    auto wheel = engine::MeshBuilder::Cylinder(0.35f, 0.25f, 24);
    auto glass = engine::Material::Create("Glass", "Transparent/Diffuse");
    glass->SetMainColor({0.3f, 0.5f, 0.8f, 0.4f});
    auto tyre = engine::Material::Create("Tyre", "Standard");
    tyre->SetMainColor({0.1f, 0.1f, 0.1f, 1});
    for (int i = 0; i < CARS; ++i) {
        // Each car gets a paint material of its own, while the meshes, glass and tyre material are
        // shared by the whole row.
        auto paint = engine::Material::Create("Paint", "Zu/MaskedStandart(Specular setup)");
        // Red climbs from 0.2 to 0.86 and blue falls from 0.9 to 0.24 over 12 cars. Red would pass
        // 1 from the 15th car on.
        paint->SetColor("_MaskColor", {0.2f + 0.06f * i, 0.3f, 0.9f - 0.06f * i, 1});
        // CARS / 2 is an integer division, giving 6, so x runs from -15.6 to 13.0 in steps of 2.6.
        const float x = (i - CARS / 2) * 2.6f;
        AddRenderer(runtime, body, {paint, glass}, {x, 0, 0});
        // Wheels are separate objects placed in world coordinates, not children of the body, so
        // moving a body would leave them behind.
        for (float wx : {-0.9f, 0.9f})
            for (float wz : {-1.3f, 1.3f}) AddRenderer(runtime, wheel, {tyre}, {x + wx, 0.35f, wz});
    }

    engine::SceneObject* canvas = runtime.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (int i = 0; i < UI_BUTTONS; ++i) {
        engine::SceneObject* button = runtime.CreateObject("Button", canvas);
        auto* rect = button->AddComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0, 1};
        rect->sizeDelta = {220, 50};
        // Each button starts 60 units below the last and is 50 high, which leaves a gap of 10. The
        // tenth starts at -560.
        rect->anchoredPosition = {20, -20.0f - 60.0f * i};
        button->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.1f, 0.7f};
        engine::SceneObject* label = runtime.CreateObject("Text", button);
        auto* labelRect = label->AddComponent<engine::RectTransform>();
        // Anchors on opposite corners with a zero sizeDelta stretch the label over its whole
        // button.
        labelRect->anchorMin = {0, 0};
        labelRect->anchorMax = {1, 1};
        labelRect->sizeDelta = {0, 0};
        auto* text = label->AddComponent<engine::Text>();
        text->text = "Button " + std::to_string(i);
        text->fontSize = 28;
        text->alignment = engine::Text::Alignment::MiddleCenter;
    }
}

void BM_RenderedFrameVsClear(benchmark::State& state) {
    // Declared before the runtime, so it is destroyed after it.
    engine::Platform platform;
    engine::GlRenderer* renderer = StartOffscreen(platform, state, WIDTH, HEIGHT);
    if (!renderer) return;
    engine::Runtime runtime;
    BuildScene(runtime);
    // One frame runs before the comparison, which keeps first-frame work out of the measured
    // rounds.
    runtime.RunFrame();
    camber_bench::Comparison c;
    // Iterations(1) makes this loop run once. The repetition happens inside the comparison, and c
    // keeps its result for the counters below.
    for (auto _ : state) c = CompareFrameWithClear(*renderer, runtime, WIDTH, HEIGHT, 11);
    state.counters["frame_ms"] = c.aSeconds * 1e3;
    state.counters["draw_calls"] = renderer->stats().drawCalls;
    // Report only stores the line and sets counters. NO_GOAL is negative, which makes PrintReports
    // print no verdict.
    camber_bench::Report(state, "drawn garage-sized frame, software GL (frame / bare clear)", c, camber_bench::NO_GOAL);
}
BENCHMARK(BM_RenderedFrameVsClear)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Used in place of BENCHMARK_MAIN because this main also prints the stored ratio lines once the
// benchmarks have run.
CAMBER_BENCH_MAIN();
