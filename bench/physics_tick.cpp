// One physics tick of the test track (five cars driving, sixteen kinematic boxes moved by code)
// through the engine, against a bare Bullet loop of the same shapes, vehicles, wheel raycaster
// and dt. The two are measured in turns within one loop, so load on the machine falls on both
// alike; the "ratio" counter is the engine's physics step (sync, step, contact reading and
// events) over the bare step (goal: at most 1.3). BM_TrackTickWithLogic shows, for scale, the
// whole fixed tick with the cars' logic (driving model, computer drivers, route targets).

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/track_fixture.h"
#include "engine/physics/physics.h"
#include "engine/physics/reference_world.h"

namespace {

constexpr double STEP = 0.02;

void BM_PhysicsStepVsBareBullet(benchmark::State& state) {
    camber_bench::Track track(STEP);
    engine::Runtime& runtime = *track.runtime;
    engine::ReferenceWorld bare(runtime);
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, bareTime{};
    int64_t step = 1000;
    for (auto _ : state) {
        ++step;
        const auto t0 = Clock::now();
        for (auto* box : track.boxes) box->transform().SetPosition(camber_bench::BoxPosition(box->index, step));
        runtime.physicsStep();
        runtime.contactDispatch();
        const auto t1 = Clock::now();
        for (int i = 0; i < camber_bench::KINEMATIC_BOXES; ++i)
            bare.SetKinematicPosition(static_cast<size_t>(i), camber_bench::BoxPosition(i, step));
        bare.Step(static_cast<float>(STEP));
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        bareTime += t2 - t1;
    }
    const double ours = std::chrono::duration<double>(engineTime).count();
    const double theirs = std::chrono::duration<double>(bareTime).count();
    state.counters["engine_us"] = benchmark::Counter(ours * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["bare_us"] = benchmark::Counter(theirs * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["bodies"] = static_cast<double>(bare.bodyCount());
    state.counters["vehicles"] = static_cast<double>(bare.vehicleCount());
}
BENCHMARK(BM_PhysicsStepVsBareBullet);

void BM_TrackTickWithLogic(benchmark::State& state) {
    camber_bench::Track track(STEP);
    for (auto _ : state) track.runtime->RunFrame();  // one fixed step per frame
    state.counters["bodies"] = static_cast<double>(engine::Physics::BodyCount(*track.runtime));
}
BENCHMARK(BM_TrackTickWithLogic);

}  // namespace

BENCHMARK_MAIN();
