// One frame of 1,000 updating components through the runtime, against a plain loop of virtual
// Update calls over the same components, in alternating rounds (goal: ratio at most 1.3). BM_FrameWithIdleComponents shows that components without per-frame hooks
// add nothing to a frame: its time stays flat as the idle count grows.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace {

constexpr int UPDATING_OBJECTS = 1000;

class Spinner : public engine::Component {
public:
    float angle = 0;
    float speed = 90;  // degrees per second
    void Update() override {
        angle += speed * engine::Time::DeltaTime();
        if (angle >= 360) angle -= 360;
    }
};

class Idle : public engine::Component {};

struct World {
    engine::Runtime runtime;
    std::vector<engine::Component*> spinners;

    explicit World(int idleCount) {
        for (int i = 0; i < UPDATING_OBJECTS; ++i) {
            engine::SceneObject* o = runtime.CreateObject("spinner");
            spinners.push_back(o->AddComponent<Spinner>());
        }
        for (int i = 0; i < idleCount; ++i) runtime.CreateObject("idle")->AddComponent<Idle>();
        runtime.RunFrame();  // Starts run here, outside the measurement
    }
};

void BM_FrameVsPlainLoop(benchmark::State& state) {
    World world(0);
    camber_bench::Comparison c;
    for (auto _ : state) {
        c = camber_bench::Compare(camber_bench::Loop([&] { world.runtime.RunFrame(); }), camber_bench::Loop([&] {
                                      for (engine::Component* c : world.spinners) c->Update();
                                      benchmark::ClobberMemory();
                                  }));
    }
    camber_bench::Report(state, "frame of 1,000 updating components (RunFrame / plain loop of Update)", c, 1.3);
}
BENCHMARK(BM_FrameVsPlainLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FrameWithIdleComponents(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    for (auto _ : state) world.runtime.RunFrame();
    state.counters["idle"] = static_cast<double>(state.range(0));
    state.counters["on_update_list"] = static_cast<double>(world.runtime.HookListSize(engine::Hook::Update));
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(0)->Arg(1000)->Arg(10000);

}  // namespace

CAMBER_BENCH_MAIN();
