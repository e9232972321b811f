// One physics tick of the test track (five cars driving, sixteen kinematic boxes moved by code)
// through the engine, against a bare Bullet loop of the same shapes, vehicles, wheel raycaster
// and dt. Printed ratios: the engine's physics step (sync, step, contact reading and events)
// over the bare step (goal: at most 1.3). BM_TrackTickWithLogic shows, for scale, the whole fixed
// tick with the cars' logic (driving model, computer drivers, route targets) around the step.

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "bench/track_fixture.h"
#include "engine/physics/physics.h"
#include "engine/physics/reference_world.h"

namespace {

constexpr double STEP = 0.02;

void BM_TrackTickWithLogic(benchmark::State& state) {
    camber_bench::Track track(STEP);
    for (auto _ : state) track.runtime->RunFrame();  // one fixed step per frame
    state.counters["bodies"] = static_cast<double>(engine::Physics::BodyCount(*track.runtime));
}
BENCHMARK(BM_TrackTickWithLogic);

void BM_TrackPhysicsStep(benchmark::State& state) {
    camber_bench::Track track(STEP);
    engine::Runtime& runtime = *track.runtime;
    int64_t step = 1000;
    for (auto _ : state) {
        for (auto* box : track.boxes) box->transform().SetPosition(camber_bench::BoxPosition(box->index, ++step));
        runtime.physicsStep();
        runtime.contactDispatch();
    }
}
BENCHMARK(BM_TrackPhysicsStep);

void BM_BareBulletStep(benchmark::State& state) {
    camber_bench::Track track(STEP);
    engine::ReferenceWorld bare(*track.runtime);
    int64_t step = 1000;
    for (auto _ : state) {
        for (int i = 0; i < camber_bench::KINEMATIC_BOXES; ++i)
            bare.SetKinematicPosition(static_cast<size_t>(i), camber_bench::BoxPosition(i, ++step));
        bare.Step(static_cast<float>(STEP));
    }
    state.counters["bodies"] = static_cast<double>(bare.bodyCount());
    state.counters["vehicles"] = static_cast<double>(bare.vehicleCount());
}
BENCHMARK(BM_BareBulletStep);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    camber_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("engine physics step / bare Bullet step", "BM_TrackPhysicsStep", "BM_BareBulletStep", 1.3);
    benchmark::Shutdown();
    return 0;
}
