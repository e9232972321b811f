// A garage start for the tuning: Load then Save of the tuning controller of every catalogue car's
// garage model (the stored look read and applied to the model, then stored and the main store
// written to the preferences), against writing and reading the same cars' tuning state JSON
// records alone. The "ratio" counter is the controller time / record time, both measured in the
// same run over the real catalogue; "cars" is how many cars a pass covers.

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

#include "engine/content/assets.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"
#include "engine/prefs/prefs.h"
#include "game/cars/car_settings.h"
#include "game/data/game_data.h"
#include "game/tuning/tuning_controller.h"

namespace {

struct Garage {
    engine::Runtime runtime;
    std::vector<TuningController*> cars;

    Garage() {
        engine::Prefs::OpenInMemory();
        GameData::Init();
        std::shared_ptr<CarSettings> settings = CarSettings::Instance();
        if (!settings) return;
        float x = 0;
        for (const CarState& car : settings->cars) {
            engine::SceneObject* model = car.InstantiateGarageModel({x, 0, 0}, engine::Quaternion::Identity());
            x += 6;
            auto* tuning = model ? model->GetComponent<TuningController>() : nullptr;
            if (!tuning) continue;
            tuning->Initialize();
            tuning->Load();  // the very first load stores the factory look; later ones read it back
            cars.push_back(tuning);
        }
        runtime.RunFrame();
    }
    ~Garage() {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }
};

void BM_TuningLoadSaveVsStateJson(benchmark::State& state) {
    Garage garage;
    if (garage.cars.empty()) {
        state.SkipWithError("the catalogue has no car with a tuning controller");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration controllerTime{}, recordTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (TuningController* car : garage.cars) {
            car->Load();
            car->Save();
        }
        const auto t1 = Clock::now();
        for (TuningController* car : garage.cars) {
            std::optional<TuningState> read = TuningState::FromJson(car->currentState().Serialize());
            benchmark::DoNotOptimize(read);
        }
        const auto t2 = Clock::now();
        controllerTime += t1 - t0;
        recordTime += t2 - t1;
        benchmark::ClobberMemory();
    }
    const double controller = std::chrono::duration<double>(controllerTime).count();
    const double record = std::chrono::duration<double>(recordTime).count();
    state.counters["cars"] = static_cast<double>(garage.cars.size());
    state.counters["load_save_us"] = benchmark::Counter(controller * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["json_us"] = benchmark::Counter(record * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = record > 0 ? controller / record : 0;
}
BENCHMARK(BM_TuningLoadSaveVsStateJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
