#include "game/race/traffic_manager.h"

#include "engine/core/component_registry.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"

ENGINE_COMPONENT(TrafficManager);
ENGINE_BIND_METHOD(TrafficManager, StartMove);

namespace {
constexpr const char* LOG = "race";

struct Lane {
    float line;
    float speed;
    path::EndOfPathInstruction instruction;
};
}  // namespace

TrafficManager::~TrafficManager() = default;

std::vector<TrafficCar*> TrafficManager::Cars() const {
    std::vector<TrafficCar*> out;
    for (const auto& car : cars)
        if (car) out.push_back(car.Get());
    return out;
}

void TrafficManager::Update() {
    if (!spawned_ && !TrySpawn()) return;
    ProximityStep();
}

bool TrafficManager::TrySpawn() {
    if (!spawnPoints) spawnPoints = engine::Ref<SpawnPoints>(gameObject().scene().FindObjectOfType<SpawnPoints>(true));
    if (!spawnPoints) {
        engine::Log::ErrorFormat(LOG, "{0}: the scene has no SpawnPoints: no traffic", name());
        spawned_ = true;
        return true;
    }
    // The spawner fills its racer list on its own first frame, which may come after ours: the
    // traffic is placed relative to the player, so it waits for the list.
    const auto& racers = spawnPoints->rivalList;
    if (racers.empty() || !racers.front()) {
        if (!warnedWaiting_) {
            engine::Log::InfoFormat(LOG, "{0}: waiting for the spawner's racers before placing the traffic", name());
            warnedWaiting_ = true;
        }
        return false;
    }
    spawned_ = true;
    Spawn(racers.front()->transform().position());
    if (started_) StartMove();
    return true;
}

void TrafficManager::Spawn(const engine::Vector3& player) {
    path::RoadPath* route = path.Get();
    if (!route) {
        engine::Log::ErrorFormat(LOG, "{0} has no road path: no traffic", name());
        return;
    }
    const float length = route->Length();
    if (!route->IsValid() || !(length > 0.0f)) {
        engine::Log::ErrorFormat(LOG, "{0}: the road path {1} has length 0: no traffic", name(), route->name());
        return;
    }
    std::vector<const engine::SceneObject*> models;
    for (size_t i = 0; i < carModels.size(); ++i) {
        const engine::SceneObject* root = carModels[i] ? carModels[i]->root() : nullptr;
        if (root && root->GetComponent<TrafficCar>() && root->GetComponent<path::PathFollower>()) models.push_back(root);
        else engine::Log::WarningFormat(LOG, "{0}: car model {1} is missing or lacks its TrafficCar or PathFollower",
                                        name(), static_cast<int>(i));
    }
    if (models.empty()) {
        engine::Log::ErrorFormat(LOG, "{0} has no car models: no traffic", name());
        return;
    }
    const int groups = GroupCount();
    if (groups <= 0) {
        engine::Log::InfoFormat(LOG, "{0}: {1} cars make no group of {2}: no traffic", name(), carCount, CarsPerGroup());
        return;
    }

    std::vector<Lane> lanes{{distFirstLine, firstLineSpeed, path::EndOfPathInstruction::Loop},
                            {distFirstLine, firstLineSpeed, path::EndOfPathInstruction::ReverseLoop}};
    if (distSecondLine != 0.0f) {
        lanes.push_back({distSecondLine, secondLineSpeed, path::EndOfPathInstruction::Loop});
        lanes.push_back({distSecondLine, secondLineSpeed, path::EndOfPathInstruction::ReverseLoop});
    }
    const float spacing = length / static_cast<float>(groups);
    float c = route->GetClosestDistanceAlongPath(player) + (night ? NIGHT_START : DAY_START) * spacing;
    for (int i = 0; i < groups; ++i) {
        // The first group is never shifted back and the last never forward, so the groups keep
        // their order along the path.
        const float lo = i == 0 ? 0.0f : -randomZValue;
        const float hi = i == groups - 1 ? 0.0f : randomZValue;
        for (const Lane& lane : lanes) {
            const float s = engine::Random::Range(lo, hi);
            const engine::SceneObject* model = models[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(models.size())))];
            const engine::Vector3 at = route->GetPointAtDistance(c + s, path::EndOfPathInstruction::Loop);
            engine::SceneObject* object = engine::Instantiate(*model, at, engine::Quaternion::Identity());
            TrafficCar* car = object ? object->GetComponent<TrafficCar>() : nullptr;
            if (!car) continue;
            cars.emplace_back(car);
            carTransforms_.push_back(&object->transform());
            if (!car->follower) car->follower = engine::Ref<path::PathFollower>(object->GetComponent<path::PathFollower>());
            car->follower->Init(lane.line, lane.speed, lane.instruction, route);
            car->Distance(false);
            car->follower->SetEnabled(false);
        }
        c += spacing;
    }
}

void TrafficManager::StartMove() {
    started_ = true;
    // A car that a racer is next to, or that was hit, stays a free body: the proximity step puts
    // it back in its lane when its racers have left.
    for (const auto& car : cars)
        if (car && !car->beside && !car->crashed && car->follower) car->follower->SetEnabled(true);
}

void TrafficManager::ProximityStep() {
    if (cars.empty() || !spawnPoints) return;
    racerPositions_.clear();
    for (const auto& racer : spawnPoints->rivalList)
        if (racer) racerPositions_.push_back(racer->transform().position());
    const bool transformsKept = carTransforms_.size() == cars.size();
    for (size_t i = 0; i < cars.size(); ++i) {
        TrafficCar* car = cars[i].Get();
        if (!car) continue;
        // The car's place is read once for all racers; the first racer near enough decides.
        const engine::Vector3 at = (transformsKept ? *carTransforms_[i] : car->transform()).position();
        if (!car->crashed) {
            const bool near = TrafficCar::AnyWithin(at, racerPositions_, car->radiusCheck);
            if (car->beside && !near) car->Distance(false);
            else if (!car->beside && near) car->Distance(true);
        }
        // Only a car that was crashed already comes here (Distance() leaves `crashed` alone), so
        // it has not moved since its place was read.
        if (car->crashed && !TrafficCar::AnyWithin(at, racerPositions_, car->radiusActivate)) car->OutCrash();
    }
}
