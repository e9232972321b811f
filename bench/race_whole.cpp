// A whole seeded two-lap race of level 0, headless at 60 frames a second on one core: the
// player on autodrive, four computer drivers, sixteen traffic cars, from the level's load to the
// race's end. "sim_s_per_wall_s" is simulated seconds of the race per second of wall time, the
// load left out (goal: at least 100); "load_ms" is the level's load and spawn.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/content/scene_file.h"
#include "engine/core/clock.h"
#include "engine/core/process_state.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "game/race/rank.h"
#include "packages/vehicle/autodrive.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double GOAL = 100.0;
constexpr int MAX_FRAMES = 60 * 300;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_WholeSeededRace(benchmark::State& state) {
    double simulated = 0, wall = 0, load = 0;
    int races = 0, unfinished = 0;
    uint32_t seed = 7;
    for (auto _ : state) {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
        engine::Random::InitState(seed++);
        const auto t0 = Clock::now();
        auto runtime = std::make_unique<engine::Runtime>(
            std::make_unique<engine::SimulatedClock>(engine::SimulatedClock::DEFAULT_FRAME_TIME));
        runtime->LoadScene(engine::BuildList::Load("Level0"));
        runtime->RunFrame();
        vehicle::SetAutodrive(*runtime, true);
        Rank* rank = runtime->FindObjectOfType<Rank>();
        const auto t1 = Clock::now();
        const double start = engine::Time::GameTime();
        int frames = 0;
        while (rank && !rank->isGameOver && frames < MAX_FRAMES) {
            runtime->RunFrame();
            ++frames;
        }
        const auto t2 = Clock::now();
        simulated += engine::Time::GameTime() - start;
        wall += Seconds(t2 - t1);
        load += Seconds(t1 - t0);
        ++races;
        if (!rank || !rank->isGameOver) ++unfinished;
        runtime.reset();
        engine::Prefs::Close();
    }
    engine::ProcessState::SimulateRelaunch();
    const double rate = wall > 0 ? simulated / wall : 0;
    state.counters["sim_s_per_wall_s"] = rate;
    state.counters["race_sim_s"] = races ? simulated / races : 0;
    state.counters["load_ms"] = races ? load / races * 1e3 : 0;
    state.counters["unfinished"] = unfinished;
    state.counters["goal"] = GOAL;
    std::printf("RATE whole seeded race of level 0: %.0f simulated s per wall s goal >= %.0f: %s\n", rate, GOAL,
                rate >= GOAL && unfinished == 0 ? "met" : "NOT MET");
}
BENCHMARK(BM_WholeSeededRace)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
