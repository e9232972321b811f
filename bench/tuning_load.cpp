// A garage start for the tuning: Load then Save of the tuning controller of every catalogue car's
// garage model (the stored look read and applied to the model, then stored and the main store
// written to the preferences), against writing and reading the same cars' tuning state JSON
// records alone, in alternating rounds over the real catalogue (for information: no goal is set);
// "cars" is how many cars a pass covers.

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "bench/ratio_reporter.h"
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
    camber_bench::Comparison c;
    for (auto _ : state) {
        c = camber_bench::Compare(camber_bench::Loop([&] {
                                      for (TuningController* car : garage.cars) {
                                          car->Load();
                                          car->Save();
                                      }
                                  }),
                                  camber_bench::Loop([&] {
                                      for (TuningController* car : garage.cars) {
                                          std::optional<TuningState> read =
                                              TuningState::FromJson(car->currentState().Serialize());
                                          benchmark::DoNotOptimize(read);
                                      }
                                      benchmark::ClobberMemory();
                                  }));
    }
    state.counters["cars"] = static_cast<double>(garage.cars.size());
    camber_bench::Report(state, "tuning Load+Save of every car (controller / state JSON alone)", c,
                         camber_bench::NO_GOAL);
}
BENCHMARK(BM_TuningLoadSaveVsStateJson)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

CAMBER_BENCH_MAIN();
