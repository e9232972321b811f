// A whole headless frame of generated scenes, the way the game runs one without a window: the
// runtime's frame with the platform's render step (which headless only decides what the camera
// sees), against the frame dispatch alone (the same runtime and scene, no render step).
//
// Scenes: a main camera and N objects (100, 1k, 10k) in a few levels, each with an idle
// component; "renderers" gives every object a box mesh and a renderer as well, spread in front of
// and behind the camera. Goals: with no renderers a frame costs the same as the dispatch (ratio
// <= 1.1); with renderers the visibility pass costs at most 0.1 us per static renderer, so the
// ratio stays within (dispatch + 0.1 us x N) / dispatch.
//
// Also a scene switch (every object of the old scene destroyed, the new one woken) of N objects,
// without and with routines running on some of them: linear when the cost per object at 200k
// stays within 1.5x the cost per object at 100k.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace {

constexpr float ASPECT = 1280.0f / 720.0f;
constexpr double US_PER_RENDERER_GOAL = 0.1;

class Idle : public engine::Component {};

// Starts a routine that waits longer than any run.
class Waiter : public engine::Component {
public:
    void Start() override { StartRoutine(Wait()); }
    static engine::Routine Wait() { co_await engine::Wait::Seconds(1e9f); }
};

// Objects in groups of ten below a parent, so the tree has some depth.
void Fill(engine::Scene& scene, int count, bool renderers, bool routines = false) {
    engine::SceneObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    auto box = engine::MeshBuilder::Box({1, 1, 1});
    auto material = engine::Material::Create("Grey", "Standard");
    engine::SceneObject* group = nullptr;
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = scene.CreateObject("Object " + std::to_string(i), i % 10 ? group : nullptr);
        if (i % 10 == 0) group = o;
        if (routines && i % 10 == 0) o->AddComponent<Waiter>();
        o->AddComponent<Idle>();
        // Half in front of the camera, half behind it.
        o->transform().SetPosition({static_cast<float>(i % 40) - 20.0f, 0, (i % 2 ? 1.0f : -1.0f) * (5.0f + i % 50)});
        if (renderers) {
            o->AddComponent<engine::MeshFilter>()->sharedMesh = box;
            o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        }
    }
}

void HeadlessFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool renderers = state.range(1) != 0;
    engine::Runtime runtime;
    auto scene = std::make_unique<engine::Scene>("Generated", 2);
    Fill(*scene, count, renderers);
    runtime.LoadScene(std::move(scene));
    runtime.RunFrame();  // Starts run here, outside the measurement
    // The render slot holds the call itself, as the platform's does (no wrapper around it).
    std::function<void()> render = [&runtime] { engine::UpdateVisibility(runtime, ASPECT); };
    // Each side sets the render slot once, outside its timing, then runs its frames.
    auto frames = [&](const std::function<void()>& step) {
        return [&runtime, &step](int reps) {
            runtime.renderStep = step;
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < reps; ++i) runtime.RunFrame();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
    };
    camber_bench::Comparison c;
    const std::function<void()> none;
    for (auto _ : state) c = camber_bench::Compare(frames(render), frames(none));
    double goal = 1.1;
    if (renderers && c.bSeconds > 0) goal = (c.bSeconds + US_PER_RENDERER_GOAL * 1e-6 * count) / c.bSeconds;
    camber_bench::Report(state,
                         "headless frame, " + std::to_string(count) + " objects" +
                             (renderers ? " with renderers" : ", no renderers") + " (frame / dispatch alone)",
                         c, goal);
    state.counters["us_per_object_render"] = count ? (c.aSeconds - c.bSeconds) * 1e6 / count : 0;
}
BENCHMARK(HeadlessFrame)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"objects", "renderers"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A camera cut: the camera turns round every frame, so about half of the renderers change
// visibility each frame and are told so in hierarchy order, against a frame of the same scene
// with a still camera. For information (no goal).
void CameraCut(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Runtime runtime;
    auto scene = std::make_unique<engine::Scene>("Generated", 2);
    Fill(*scene, count, true);
    runtime.LoadScene(std::move(scene));
    runtime.renderStep = [&] { engine::UpdateVisibility(runtime, ASPECT); };
    runtime.RunFrame();
    engine::Transform& camera = engine::Camera::main()->transform();
    float yaw = 0;
    camber_bench::Comparison c;
    for (auto _ : state) {
        c = camber_bench::Compare(camber_bench::Loop([&] {
                                      yaw = yaw == 0 ? 180.0f : 0.0f;
                                      camera.SetEulerAngles({0, yaw, 0});
                                      runtime.RunFrame();
                                  }),
                                  camber_bench::Loop([&] {
                                      camera.SetEulerAngles({0, yaw, 0});
                                      runtime.RunFrame();
                                  }));
    }
    camber_bench::Report(state,
                         "camera cut, " + std::to_string(count) + " renderers (frame turning round / still frame)", c,
                         camber_bench::NO_GOAL);
}
BENCHMARK(CameraCut)->Arg(1000)->Arg(10000)->ArgName("renderers")->Iterations(1)->Unit(benchmark::kMillisecond);

// Seconds to switch away from a scene of count objects (build not counted).
double SwitchSeconds(int count, bool routines) {
    engine::Runtime runtime;
    auto scene = std::make_unique<engine::Scene>("Generated", 2);
    Fill(*scene, count, false, routines);
    runtime.LoadScene(std::move(scene));
    runtime.RunFrame();
    auto next = std::make_unique<engine::Scene>("Empty", 3);
    const auto t0 = std::chrono::steady_clock::now();
    runtime.LoadScene(std::move(next));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void SceneSwitch(benchmark::State& state) {
    const bool routines = state.range(0) != 0;
    // Both sizes well past the caches (a scene of 100k objects takes about 50 MB), so the
    // per-object figure compares the work and not where the objects happen to fit: between 1k
    // and 10k, or 10k and 100k, a scene leaves the caches and each object costs 2-3 times more
    // for that alone. Twice the objects: a quadratic switch shows 2, a linear one 1.
    constexpr int SMALL = 100000, LARGE = 200000;
    camber_bench::Comparison c;
    for (auto _ : state) {
        // Per object: the large scene against twice the small one, alternating in each round.
        c = camber_bench::Compare([&](int reps) {
            double s = 0;
            for (int i = 0; i < reps; ++i) s += SwitchSeconds(LARGE, routines);
            return s;
        }, [&](int reps) {
            double s = 0;
            for (int i = 0; i < reps; ++i) s += (LARGE / SMALL) * SwitchSeconds(SMALL, routines);
            return s;
        }, 7, 0.05);
    }
    camber_bench::Report(state,
                         std::string("scene switch per object, 200k objects / 100k objects") +
                             (routines ? ", a waiting routine on every tenth" : ""),
                         c, 1.5);
    state.counters["ms_200k"] = c.aSeconds * 1e3;
}
BENCHMARK(SceneSwitch)->Arg(0)->Arg(1)->ArgName("routines")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

CAMBER_BENCH_MAIN();
