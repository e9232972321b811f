/*
 * Fills the track scene with cars when the component starts. Start reads the car catalogue and the
 * usable spawn points, and gives up with a logged error if either is empty. One local helper then
 * instantiates both the player's car and the computer drivers. Cars placed successfully join cars_
 * in placement order; a car that could not be placed is logged and left out, and the rest still go
 * ahead.
 */
#include "game/cars/test_track.h"

#include <algorithm>

#include "engine/content/scene_file.h"
#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/cars/car_settings.h"
#include "game/data/game_data.h"
#include "game/tuning/tuning_config.h"
#include "game/tuning/tuning_controller.h"
#include "packages/vehicle/car_ai_control.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/route_target.h"
#include "packages/vehicle/vehicle_camera.h"

namespace {
constexpr const char* LOG = "cars";
// Scales cornerGrip by a factor from about 0.92 to 1.08.
constexpr float BOLDNESS_SPREAD = 0.08f;  // ± share of a driver's cornering grip
}

TestTrack::~TestTrack() = default;

void TestTrack::Start() {
    auto catalogue = CarSettings::Instance();
    if (!catalogue || catalogue->cars.empty()) {
        engine::Log::Error(LOG, "TestTrack: the car catalogue is empty; no cars are placed");
        return;
    }
    // Unset references are dropped first, so later indices count usable points only: if the first
    // entry is unset, the second becomes the player's.
    std::vector<engine::Transform*> spawns;
    for (auto& ref : spawnPoints)
        if (ref) spawns.push_back(ref.Get());
    if (spawns.empty()) {
        engine::Log::Error(LOG, "TestTrack: no spawn points; no cars are placed");
        return;
    }
    // Declared outside the if because player may refer to the car it points at, which is read
    // further down.
    CarSettings::CarRef chosen;
    if (auto id = GameData::ChosenCar()) chosen = CarSettings::FindCarById(*id);
    const CarState& player = chosen ? *chosen : catalogue->cars.front();

    auto place = [&](const std::shared_ptr<engine::ObjectTemplate>& model, engine::Transform& at,
                     const std::string& name) -> vehicle::CarController* {
        if (!model || !model->root()) return nullptr;
        engine::SceneObject* car = engine::Instantiate(*model->root(), at.position(), at.rotation());
        car->SetName(name);
        return car->GetComponent<vehicle::CarController>();
    };
    if (auto* car = place(player.gameModel, *spawns[0], "PlayerCar")) {
        // The player's car as tuned in the garage.
        if (auto* tuning = car->GetComponent<TuningController>()) {
            tuning->Initialize();
            tuning->Load();
        }
        cars_.emplace_back(car);
        if (auto* camera = gameObject().scene().FindObjectOfType<vehicle::VehicleCamera>()) camera->playerCar = car;
    }
    else engine::Log::ErrorFormat(LOG, "TestTrack: car {0} has no game model", player.id);

    // One point is taken by the player, so 3 drivers on 3 points become 2. spawns is not empty
    // here, so the limit is never below 0, and a negative computerDrivers counts as 0.
    const int drivers = std::min<int>(std::max(0, computerDrivers), static_cast<int>(spawns.size()) - 1);
    // The remainder wraps the index: with 3 catalogue cars, i = 0, 1, 2 picks entries 1, 2, 0, and
    // a single car serves every driver.
    for (int i = 0; i < drivers; ++i) {
        // The other catalogue cars in turn, starting after the player's.
        const CarState& entry = catalogue->cars[(static_cast<size_t>(i) + 1) % catalogue->cars.size()];
        auto* car = place(entry.aiModel, *spawns[static_cast<size_t>(i) + 1], "Driver" + std::to_string(i + 1));
        // A skipped driver's spawn point stays empty and its number unused; later drivers keep
        // theirs.
        if (!car) {
            engine::Log::ErrorFormat(LOG, "TestTrack: car {0} has no computer-driver model", entry.id);
            continue;
        }
        // Computer drivers in their factory look (nothing of theirs is saved).
        if (auto* tuning = car->GetComponent<TuningController>(); tuning && tuning->config) {
            tuning->Initialize();
            tuning->ApplyState(tuning->config->DefaultState());
        }
        // Drivers differ a little in how bold they are in bends, by the game's random numbers.
        if (auto* driver = dynamic_cast<vehicle::CarAIControl*>(car))
            driver->cornerGrip *= 1.0f + engine::Random::Range(-BOLDNESS_SPREAD, BOLDNESS_SPREAD);
        auto* follow = car->gameObject().AddComponent<vehicle::RouteTarget>();
        follow->route = route;
        cars_.emplace_back(car);
    }
}

ENGINE_COMPONENT(TestTrack);
