// What the light effects cost a drawn race frame: a road with a field of cars at 1280x720
// offscreen, each car with its police or lamp flares and the camera's speed blur at full
// strength, against the same frame with the flares switched off and no blur, both drawn in every
// round of the same run. "ratio" is effects frame time / plain frame time. Skipped (with the
// reason) where no offscreen OpenGL context can be made.

#include <benchmark/benchmark.h>

#include "bench/offscreen_fixture.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/effects/blur.h"
#include "game/effects/directional_lens_flare.h"
#include "game/effects/distance_lens_flare.h"
#include "game/effects/race_links.h"
#include "packages/vehicle/car_controller.h"

namespace {

// Measures the cost of flares and blur by drawing one fixed scene two ways in turn. Build fills a
// runtime with the scene and hands back a Scene holding the parts that SetEffects toggles. The
// benchmark runs the game for a while to bring the blur up, draws each variant once untimed, then
// times alternating draws. No game frame runs between the timed draws, so both variants show the
// same moment of the game.
constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr int CARS = 12;  // racers and traffic in view
// With 12 cars this makes 48 flares, and SetEffects walks them all.
constexpr int FLARES_PER_CAR = 4;

// Holds raw pointers to objects made by the runtime, so a Scene is usable only while that runtime
// lives.
struct Scene {
    Blur* blur = nullptr;
    std::vector<engine::SceneObject*> flares;

    // Leaves the road, cars and moon alone, so the two variants differ by the effects only. It
    // needs the blur pointer that Build sets.
    void SetEffects(bool on) {
        blur->SetEnabled(on);
        for (engine::SceneObject* f : flares) f->SetActive(on);
    }
};

Scene Build(engine::Runtime& runtime) {
    Scene scene;
    engine::SceneObject* cameraObject = runtime.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>()->backgroundColor = {0.02f, 0.03f, 0.08f, 1};
    cameraObject->transform().SetPosition({0, 3, -8});
    cameraObject->transform().LookAt(engine::Vector3{0, 0.5f, 20});
    scene.blur = cameraObject->AddComponent<Blur>();
    scene.blur->motionBlurMaterial = engine::Material::Create("MotionBlur", engine::ShaderNames::MotionBlur);

    auto* moon = runtime.CreateObject("Moon")->AddComponent<engine::Light>();
    moon->type = engine::LightType::Directional;
    moon->intensity = 0.2f;
    moon->transform().SetEulerAngles({40, 20, 0});

    auto road = engine::Material::Create("Road", "Standard");
    road->SetMainTexture(engine::Texture::Checker("Asphalt", 256, 256, 16, {0.2f, 0.2f, 0.22f, 1}, {0.25f, 0.25f, 0.27f, 1}));
    engine::SceneObject* ground = runtime.CreateObject("Road");
    ground->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshBuilder::Plane(16, 200);
    ground->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(road);

    auto body = engine::MeshBuilder::CarBody(4, 1.8f, 1.4f);
    auto paint = engine::Material::Create("Paint", "Standard");
    for (int i = 0; i < CARS; ++i) {
        engine::SceneObject* car = runtime.CreateObject("Car");
        // Rows of three across, 3.5 apart, with rows 7 apart going away from the camera: car 11
        // has column 2 and row 3, so it stands at x 3.5, z 27.
        car->transform().SetPosition({(i % 3 - 1) * 3.5f, 0, 6.0f + 7.0f * static_cast<float>(i / 3)});
        car->AddComponent<engine::MeshFilter>()->sharedMesh = body;
        auto* renderer = car->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(paint);
        // The first car stands in as the player's, already at top speed. The answer captures its
        // raw pointer, so it has to be replaced before the runtime goes.
        if (i == 0) {
            auto* controller = car->AddComponent<vehicle::CarController>();
            controller->speed = controller->maxSpeed;
            RaceLinks::Answers answers;
            answers.playerCar = [car] { return car; };
            RaceLinks::Install(answers);
        }
        // Integer division splits the four into pairs: f 0 and 1 are the low warm lamps at height
        // 0.8, f 2 and 3 the red ones at 1.6. The remainder picks the side, so f 3 is red at x
        // 0.6.
        for (int f = 0; f < FLARES_PER_CAR; ++f) {
            engine::SceneObject* o = runtime.CreateObject("Flare", car);
            o->transform().SetLocalPosition({(f % 2 ? 0.6f : -0.6f), 0.8f + 0.8f * static_cast<float>(f / 2), -2.0f});
            // Kept inactive until its colour and renderer are set, so the flare never goes active
            // half configured.
            o->SetActive(false);
            auto* glow = o->AddComponent<engine::LensFlare>();
            glow->color = f / 2 ? engine::Color{1, 0.1f, 0.1f, 1} : engine::Color{1, 0.9f, 0.7f, 1};
            DistanceLensFlare* flare = f / 2 ? o->AddComponent<DistanceLensFlare>() : o->AddComponent<DirectionalLensFlare>();
            flare->attachToRenderer = engine::Ref<engine::MeshRenderer>(renderer);
            // Tail lamps face back towards the camera behind the cars.
            if (f / 2 == 0) o->transform().SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));
            o->SetActive(true);
            scene.flares.push_back(o);
        }
    }
    return scene;
}

void BM_EffectsFrameVsPlainFrame(benchmark::State& state) {
    // Declared before the runtime, so it is destroyed after it and the renderer's platform
    // outlives the scene.
    engine::Platform platform;
    engine::GlRenderer* renderer = StartOffscreen(platform, state, WIDTH, HEIGHT);
    if (!renderer) return;
    std::string error;
    engine::Runtime runtime;
    Scene scene = Build(runtime);
    // Half a second of game time brings the blur to its strongest.
    for (int i = 0; i < 40; ++i) runtime.RunFrame();
    for (bool on : {true, false}) {  // uploads outside the measurement
        scene.SetEffects(on);
        renderer->RenderFrameToPixels(runtime, WIDTH, HEIGHT, nullptr, &error);
    }
    // Waits for the warm-up drawing, so none of it is charged to the first timed frame.
    renderer->Finish();

    using Clock = std::chrono::steady_clock;
    Clock::duration effectsTime{}, plainTime{};
    // Switching falls outside both timed spans, and each span ends with Finish so that it includes
    // the GPU's work.
    for (auto _ : state) {
        scene.SetEffects(true);
        const auto t0 = Clock::now();
        renderer->RenderFrameToPixels(runtime, WIDTH, HEIGHT, nullptr, &error);
        renderer->Finish();
        const auto t1 = Clock::now();
        scene.SetEffects(false);
        const auto t2 = Clock::now();
        renderer->RenderFrameToPixels(runtime, WIDTH, HEIGHT, nullptr, &error);
        renderer->Finish();
        const auto t3 = Clock::now();
        effectsTime += t1 - t0;
        plainTime += t3 - t2;
    }
    const double effects = std::chrono::duration<double>(effectsTime).count();
    const double plain = std::chrono::duration<double>(plainTime).count();
    // The counter divides the sum by the iterations: 2 s over 100 rounds reads as 20 ms.
    state.counters["effects_ms"] = benchmark::Counter(effects * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["plain_ms"] = benchmark::Counter(plain * 1e3, benchmark::Counter::kAvgIterations);
    // Both sums cover the same number of frames, so they divide directly: 0.6 s over 0.4 s gives
    // 1.5.
    state.counters["ratio"] = plain > 0 ? effects / plain : 0.0;
    // Drops the answer that points at the first car while the runtime is still alive; the library
    // may call this function several times, each with a new scene.
    RaceLinks::Install({});
}
// The library's own time per iteration covers both frames and the switching, so the comparison is
// in the counters.
BENCHMARK(BM_EffectsFrameVsPlainFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
