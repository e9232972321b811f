// One frame of a race after "GO" on level 0 (five racers, the player on autodrive, sixteen
// traffic cars, the level's ground and walls), headless at 60 frames a second, against a bare
// Bullet loop of the same ground, bodies, vehicles, wheel raycaster and the same number of
// physics steps (engine/physics's ReferenceWorld, mirrored from the race as it stands).
//
// Rounds of one simulated second: mirror the race into a fresh bare world (not timed), run the
// race's 60 frames (timed, split into the physics step, the contact dispatch and the game hooks,
// which is everything else in the frame), then step the bare world as often as the race stepped,
// moving its kinematic bodies (the traffic in its lanes) where the race had them at each step.
// "ratio" is the median over rounds of the whole race frames over the bare steps (goal: at most
// 1.3); "physics_ratio" holds the engine's physics step alone against the same bare steps.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/content/scene_file.h"
#include "engine/core/clock.h"
#include "engine/core/process_state.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/reference_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "game/race/traffic_manager.h"
#include "packages/vehicle/autodrive.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ROUNDS = 31;
constexpr int FRAMES_PER_ROUND = 60;
constexpr double START = 6.0;  // seconds of game time: the countdown is over, the cars under way

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_RaceFrameVsBareBullet(benchmark::State& state) {
    engine::ProcessState::SimulateRelaunch();
    engine::Prefs::OpenInMemory();
    engine::Random::InitState(7);
    auto runtime = std::make_unique<engine::Runtime>(
        std::make_unique<engine::SimulatedClock>(engine::SimulatedClock::DEFAULT_FRAME_TIME));
    runtime->LoadScene(engine::BuildList::Load("Level0"));
    runtime->RunFrame();
    vehicle::SetAutodrive(*runtime, true);
    while (engine::Time::GameTime() < START) runtime->RunFrame();
    TrafficManager* traffic = runtime->FindObjectOfType<TrafficManager>();

    // The engine's two physics hooks, timed; each step also notes where the kinematic traffic
    // stands, for the bare loop (the noting is taken out of the race's time).
    const std::function<void()> step = runtime->physicsStep;
    const std::function<void()> dispatch = runtime->contactDispatch;
    Clock::duration physicsTime{}, dispatchTime{}, notingTime{};
    std::vector<engine::Rigidbody*> kinematic;           // in the order the bare world holds them
    std::vector<std::vector<engine::Vector3>> stepPoses;  // per step of the round
    runtime->physicsStep = [&] {
        const auto t0 = Clock::now();
        std::vector<engine::Vector3> poses;
        poses.reserve(kinematic.size());
        for (engine::Rigidbody* body : kinematic) poses.push_back(body->transform().position());
        stepPoses.push_back(std::move(poses));
        const auto t1 = Clock::now();
        step();
        physicsTime += Clock::now() - t1;
        notingTime += t1 - t0;
    };
    runtime->contactDispatch = [&] {
        const auto t0 = Clock::now();
        dispatch();
        dispatchTime += Clock::now() - t0;
    };

    std::vector<double> ratios, physicsRatios, bareSpread;
    double frameSum = 0, physicsSum = 0, dispatchSum = 0, bareSum = 0;
    int64_t frames = 0, steps = 0;
    size_t bodies = 0, vehicles = 0;
    double previousBare = 0;
    for (auto _ : state) {
        for (int round = 0; round < ROUNDS; ++round) {
            engine::ReferenceWorld bare(*runtime);
            bodies = bare.bodyCount();
            vehicles = bare.vehicleCount();
            // The bare world numbers its kinematic bodies in the order they entered the engine's
            // world: the traffic in spawn order, those in their lanes now.
            kinematic.clear();
            if (traffic)
                for (TrafficCar* car : traffic->Cars())
                    if (auto* body = car->GetComponent<engine::Rigidbody>(); body && body->isKinematic)
                        kinematic.push_back(body);
            stepPoses.clear();
            physicsTime = dispatchTime = notingTime = {};

            const auto t0 = Clock::now();
            for (int f = 0; f < FRAMES_PER_ROUND; ++f) runtime->RunFrame();
            const double race = Seconds(Clock::now() - t0) - Seconds(notingTime);

            const float dt = engine::Time::FixedDeltaTime();
            const auto t1 = Clock::now();
            for (const auto& poses : stepPoses) {
                for (size_t i = 0; i < poses.size(); ++i) bare.SetKinematicPosition(i, poses[i]);
                bare.Step(dt);
            }
            const double bareSeconds = Seconds(Clock::now() - t1);

            ratios.push_back(race / bareSeconds);
            physicsRatios.push_back(Seconds(physicsTime) / bareSeconds);
            if (previousBare > 0) bareSpread.push_back(bareSeconds / previousBare);
            previousBare = bareSeconds;
            frameSum += race;
            physicsSum += Seconds(physicsTime);
            dispatchSum += Seconds(dispatchTime);
            bareSum += bareSeconds;
            frames += FRAMES_PER_ROUND;
            steps += static_cast<int64_t>(stepPoses.size());
        }
    }
    runtime->physicsStep = step;
    runtime->contactDispatch = dispatch;

    const double perFrame = 1e6 / static_cast<double>(frames);
    state.counters["frame_us"] = frameSum * perFrame;
    state.counters["physics_us"] = physicsSum * perFrame;
    state.counters["dispatch_us"] = dispatchSum * perFrame;
    state.counters["hooks_us"] = (frameSum - physicsSum - dispatchSum) * perFrame;
    state.counters["bare_us"] = bareSum * perFrame;
    state.counters["steps_per_frame"] = static_cast<double>(steps) / static_cast<double>(frames);
    state.counters["physics_ratio"] = camber_bench::Median(physicsRatios);
    state.counters["bodies"] = static_cast<double>(bodies);
    state.counters["vehicles"] = static_cast<double>(vehicles);
    camber_bench::Comparison c;
    c.ratio = camber_bench::Median(ratios);
    c.aa = camber_bench::Median(bareSpread);  // one bare round over the one before it
    c.aSeconds = frameSum / static_cast<double>(frames);
    c.bSeconds = bareSum / static_cast<double>(frames);
    c.rounds = static_cast<int>(ratios.size());
    c.reps = FRAMES_PER_ROUND;
    camber_bench::Report(state, "race frame after GO (level 0, 5 racers, 16 traffic cars) / bare Bullet", c, 1.3);

    runtime.reset();
    engine::Prefs::Close();
    engine::ProcessState::SimulateRelaunch();
}
BENCHMARK(BM_RaceFrameVsBareBullet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

CAMBER_BENCH_MAIN()
