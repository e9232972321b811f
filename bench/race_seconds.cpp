// A 5-car race on the test track, headless at 60 frames a second: simulated seconds per wall
// second on one core (goal: at least 100) and the 99th-percentile time of one frame of logic and
// physics.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/track_fixture.h"

namespace {

constexpr int FRAMES = 60 * 60;  // one simulated minute per iteration

void BM_RaceSimulatedSeconds(benchmark::State& state) {
    camber_bench::Track track(engine::SimulatedClock::DEFAULT_FRAME_TIME);
    using Clock = std::chrono::steady_clock;
    std::vector<double> frameSeconds;
    frameSeconds.reserve(static_cast<size_t>(FRAMES));
    double wall = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < FRAMES; ++i) {
            const auto t0 = Clock::now();
            track.runtime->RunFrame();
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            frameSeconds.push_back(s);
            wall += s;
        }
        frames += FRAMES;
    }
    std::sort(frameSeconds.begin(), frameSeconds.end());
    const double p99 = frameSeconds.empty() ? 0 : frameSeconds[frameSeconds.size() * 99 / 100];
    state.counters["sim_s_per_wall_s"] = wall > 0 ? static_cast<double>(frames) / 60.0 / wall : 0;
    state.counters["p99_frame_us"] = p99 * 1e6;
}
BENCHMARK(BM_RaceSimulatedSeconds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
