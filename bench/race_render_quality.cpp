// What a drawn race frame costs at each graphics quality level (0 low, 1 medium, 2 high): the
// Level0 race scene (the cars on the grid, the race UI, the day sky) at 1280x720 offscreen,
// against a bare clear of the same framebuffer on the same context in the same run, in
// alternating rounds. "ratio" is frame time / clear time, so a level's cost is known on this
// machine (software OpenGL through EGL when there is no GPU); no goal is set. Skipped (with the
// reason) where no offscreen OpenGL context can be made.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/offscreen_fixture.h"
#include "bench/ratio_reporter.h"
#include "engine/content/scene_file.h"
#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_quality.h"

namespace {

constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr double WARM_UP_SECONDS = 4.0;  // into the countdown: every car and panel is up

void BM_RaceFrameAtQualityVsClear(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    engine::Prefs::OpenInMemory();
    engine::Platform platform;
    engine::GlRenderer* renderer = StartOffscreen(platform, state, WIDTH, HEIGHT);
    if (!renderer) return;
    renderer->SetQuality(engine::RenderQuality::ForLevel(level));
    engine::Runtime runtime(std::make_unique<engine::SimulatedClock>(1.0 / 60.0));
    runtime.LoadScene(engine::BuildList::Load("Level0"));
    while (engine::Time::GameTime() < WARM_UP_SECONDS) runtime.RunFrame();
    camber_bench::Comparison c;
    for (auto _ : state) c = CompareFrameWithClear(*renderer, runtime, WIDTH, HEIGHT, 7);
    state.counters["frame_ms"] = c.aSeconds * 1e3;
    state.counters["draw_calls"] = renderer->stats().drawCalls;
    camber_bench::Report(state, "race frame at quality " + std::to_string(level) + " (frame / bare clear)", c,
                         camber_bench::NO_GOAL);
    engine::Prefs::Close();
}
BENCHMARK(BM_RaceFrameAtQualityVsClear)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

CAMBER_BENCH_MAIN();
