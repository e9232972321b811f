/*
 * Fills a race level with cars and later sets them going. Awake prepares the game data and Start
 * runs Spawn, which draws points from pointsList without replacement: the first goes to the
 * player's car, the rest to opponents whose ids come from GetRandomNum. Each finished racer is
 * appended to rivalList, which Go walks to switch the controls on and which the traffic manager
 * polls to learn where the player stands. The player must therefore be built first, and opponents
 * also copy their driving values from that car's controller.
 */
#include "game/race/spawn_points.h"

#include <algorithm>

#include "engine/content/scene_manager.h"
#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/cars/car_settings.h"
#include "game/data/game_data.h"
#include "game/race/laps.h"
#include "game/race/waypoint_progress_tracker.h"
#include "game/tuning/tuning_controller.h"
#include "packages/racekit/racer_marker.h"
#include "packages/vehicle/car_controller.h"

ENGINE_COMPONENT(SpawnPoints);
ENGINE_BIND_METHOD(SpawnPoints, Go);

namespace {
constexpr const char* LOG = "race";
}  // namespace

SpawnPoints::~SpawnPoints() = default;

// Start reads the chosen car from the game data, so the data has to be initialised in this earlier
// step.
void SpawnPoints::Awake() { GameData::Init(); }

void SpawnPoints::Start() { Spawn(); }

engine::Transform* SpawnPoints::GetRandomPoint() {
    // Empty references go first, so the index below lands on a live point and a null result means
    // that no usable point is left.
    pointsList.erase(std::remove_if(pointsList.begin(), pointsList.end(), [](const auto& p) { return !p; }),
                     pointsList.end());
    if (pointsList.empty()) return nullptr;
    const int index = engine::Random::Range(0, static_cast<int>(pointsList.size()));
    engine::Transform* point = pointsList[static_cast<size_t>(index)].Get();
    pointsList.erase(pointsList.begin() + index);
    return point;
}

// Serves opponentIds in order, then draws at random from numList. The draw needs a non-empty
// numList, which Spawn checks before each call. A named id is also struck from numList, so the
// random draw can't hand out that car again; an id that isn't there erases nothing.
std::string SpawnPoints::GetRandomNum() {
    if (nextOpponentId < opponentIds.size()) {
        std::string id = opponentIds[nextOpponentId++];
        numList.erase(std::remove(numList.begin(), numList.end(), id), numList.end());
        return id;
    }
    const int index = engine::Random::Range(0, static_cast<int>(numList.size()));
    std::string id = std::move(numList[static_cast<size_t>(index)]);
    numList.erase(numList.begin() + index);
    return id;
}

void SpawnPoints::MakeMarker(const std::shared_ptr<engine::ObjectTemplate>& pointer, float height,
                             engine::SceneObject& car) {
    if (!pointer || !pointer->root()) {
        engine::Log::WarningFormat(LOG, "{0}: no marker template for {1}", name(), car.name());
        return;
    }
    engine::SceneObject* object = engine::Instantiate(*pointer->root());
    auto* marker = object ? object->GetComponent<racekit::RacerMarker>() : nullptr;
    if (!marker) {
        engine::Log::WarningFormat(LOG, "{0}: the marker template has no RacerMarker", name());
        // The instance already exists in the scene at this point, so it is removed rather than
        // left behind without a target.
        if (object) engine::Destroy(object);
        return;
    }
    marker->height = height;
    // Multiplying keeps the template's own scale: 2 with a pointerScale of 1.5 gives 3.
    marker->scale *= pointerScale;
    marker->SetTarget(&car.transform());
}

WaypointCircuit* SpawnPoints::SceneCircuit() const { return gameObject().scene().FindObjectOfType<WaypointCircuit>(); }

void SpawnPoints::Spawn() {
    std::shared_ptr<CarSettings> catalogue = CarSettings::Instance();
    if (!catalogue || catalogue->cars.empty()) {
        engine::Log::Error(LOG, "The car catalogue has no cars: back to the garage");
        engine::SceneManager::LoadScene(GARAGE_SCENE);
        return;
    }
    numList.clear();
    nextOpponentId = 0;
    for (const CarState& car : catalogue->cars) numList.push_back(car.id);

    engine::Transform* playerPoint = GetRandomPoint();
    if (!playerPoint) {
        engine::Log::ErrorFormat(LOG, "{0} has no spawn points: no racers", name());
        return;
    }

    // The garage always chooses a car, but a race can be started before the garage ever ran.
    const std::optional<std::string> chosen = GameData::ChosenCar();
    // With no choice stored, or an id the catalogue doesn't know, this is null and the first
    // catalogue car takes over.
    CarSettings::CarRef playerCar = chosen ? CarSettings::FindCarById(*chosen) : nullptr;
    if (!playerCar) {
        playerCar = CarSettings::FindCarById(catalogue->cars.front().id);
        engine::Log::WarningFormat(LOG, "The chosen car '{0}' is not in the catalogue: racing the {1}",
                                   chosen.value_or(""), playerCar ? playerCar->id : std::string());
        if (!playerCar) return;
    }
    engine::SceneObject* player = playerCar->InstantiateGameModel(playerPoint->position(), playerPoint->rotation());
    if (!player) return;
    if (auto* tuning = player->GetComponent<TuningController>()) {
        tuning->Initialize();
        tuning->Load();
    } else {
        engine::Log::WarningFormat(LOG, "The player's car {0} has no TuningController: raced untuned", playerCar->id);
    }

    MakeMarker(playerPointer, heightPoint, *player);

    // Only the random pool loses the player's car; opponentIds is left as it is and may still name
    // it.
    numList.erase(std::remove(numList.begin(), numList.end(), playerCar->id), numList.end());
    // The traffic manager takes the front entry as the player and waits while the list is empty,
    // so this must precede the opponents.
    rivalList.emplace_back(player);

    WaypointCircuit* circuit = SceneCircuit();
    vehicle::CarController* playerController = player->GetComponent<vehicle::CarController>();
    if (playerController) {
        if (cam) cam->playerCar = engine::Ref<vehicle::CarController>(playerController);
        playerController->canControl = false;
    } else engine::Log::WarningFormat(LOG, "The player's car {0} has no CarController", playerCar->id);
    if (auto* tracker = player->GetComponent<WaypointProgressTracker>()) tracker->circuit = circuit;
    else engine::Log::WarningFormat(LOG, "The player's car {0} has no WaypointProgressTracker", playerCar->id);

    // Each pass uses up a point, even when the opponent fails and is skipped, so the loop always
    // ends.
    while (engine::Transform* point = GetRandomPoint()) {
        // Both id sources must be used up before stopping. With 4 catalogue cars, no opponentIds
        // and 6 points, the player and 3 opponents are placed and 2 points stay empty.
        if (numList.empty() && nextOpponentId >= opponentIds.size()) {
            engine::Log::WarningFormat(LOG, "{0}: more spawn points than catalogue cars; the rest stay empty", name());
            break;
        }
        const std::string id = GetRandomNum();
        CarSettings::CarRef car = CarSettings::FindCarById(id);
        engine::SceneObject* opponent = nullptr;
        if (car && car->aiModel && car->aiModel->root())
            opponent = engine::Instantiate(*car->aiModel->root(), point->position(), point->rotation());
        if (!opponent) {
            engine::Log::ErrorFormat(LOG, "Car {0} has no computer driver's model: no opponent on this point", id);
            continue;
        }
        auto* controller = opponent->GetComponent<vehicle::CarController>();
        auto* tracker = opponent->GetComponent<WaypointProgressTracker>();
        auto* tuning = opponent->GetComponent<TuningController>();
        if (!controller || !tracker || !tuning) {
            engine::Log::ErrorFormat(LOG, "The opponent model of {0} lacks its {1}: skipped", id,
                                     !controller ? "CarController" : !tracker ? "WaypointProgressTracker"
                                                                              : "TuningController");
            // Destroyed before it reaches rivalList or factors_, so both hold complete opponents
            // only.
            engine::Destroy(opponent);
            continue;
        }

        // With the default heightPoint of -40 the opponent's marker gets -45.
        MakeMarker(opponentPointer, heightPoint - OPPONENT_MARKER_DROP, *opponent);
        opponent->SetActive(true);
        controller->canControl = false;

        // One factor for all six values keeps their proportions: a draw of -0.05 gives 0.95,
        // turning a player's maxSpeed of 200 into 190.
        const float f = 1.0f + engine::Random::Range(-OPPONENT_FACTOR_SPREAD, OPPONENT_FACTOR_SPREAD);
        factors_.push_back(f);
        // Without a player controller the opponent keeps its model's own values, though its factor
        // is still recorded.
        if (playerController) {
            controller->engineTorque = f * playerController->engineTorque;
            controller->brakeTorque = f * playerController->brakeTorque;
            controller->maxSpeed = f * playerController->maxSpeed;
            controller->downForce = f * playerController->downForce;
            controller->minEngineRPM = f * playerController->minEngineRPM;
            controller->maxEngineRPM = f * playerController->maxEngineRPM;
        }

        rivalList.emplace_back(opponent);
        tracker->circuit = circuit;

        tuning->Initialize();
        if (tuning->config) tuning->ApplyState(tuning->config->GenerateRandomState(0));
    }
}

void SpawnPoints::Go() {
    for (const auto& racer : rivalList) {
        // A racer destroyed since the spawn leaves an empty reference here.
        if (!racer) continue;
        if (auto* controller = racer->GetComponent<vehicle::CarController>()) controller->canControl = true;
    }
    engine::Scene& scene = gameObject().scene();
    if (Laps* laps = scene.FindObjectOfType<Laps>(true)) laps->StartClock();

    // The traffic starts with the race, in the scenes that have it.
    if (engine::ComponentRegistry::Find("TrafficManager")) {
        engine::Component* traffic = nullptr;
        scene.VisitObjects(false, [&](engine::SceneObject& object) {
            // The component is looked up by its registered name, so this code needs no traffic
            // header. The visitor returns true until one is found.
            traffic = engine::ComponentRegistry::GetComponent(object, "TrafficManager");
            return traffic == nullptr;
        });
        // This may come before the traffic is placed; the manager remembers the call and repeats
        // it after its own spawn.
        if (traffic) engine::ComponentRegistry::CallMethod(*traffic, "StartMove");
    }
}
