#pragma once
// TrafficManager: the traffic of a race level. Once the level's spawner has put the racers down
// it spreads `carCount` traffic cars evenly along the road path ahead of the player, in groups:
// each group is one car per lane, an inner lane each way (`distFirstLine` metres beside the path)
// and, when `distSecondLine` is not 0, an outer lane each way. The cars wait in their lanes
// until StartMove (the countdown's "GO"); from then on, every frame, a car that a racer comes
// near becomes a free body (beside) and goes back to its lane when the racers have left, and a
// car a racer hit (crashed) goes back once no racer is near and its spot on the road is clear.
//
// Spawn figures: n = carCount / (2 or 4 cars per group) groups, spacing = path length / n; the
// first group stands 0.75 spacing ahead of the player by day, 0.25 by night; each car is shifted
// along the path at random by up to randomZValue, never behind the first group's position nor
// ahead of the last one's.

#include <memory>
#include <vector>

#include "engine/content/scene_file.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/race/spawn_points.h"
#include "game/race/traffic_car.h"
#include "packages/path/road_path.h"

class TrafficManager : public engine::Component {
public:
    static constexpr float DAY_START = 0.75f;    // of a spacing ahead of the player
    static constexpr float NIGHT_START = 0.25f;

    std::vector<std::shared_ptr<engine::ObjectTemplate>> carModels;  // each with a TrafficCar and a PathFollower
    int carCount = 0;
    float distFirstLine = 2.0f;     // metres beside the path, inner lanes
    float distSecondLine = 6.0f;    // metres, outer lanes; 0: no outer lanes
    float randomZValue = 5.0f;      // metres, largest random shift along the path
    float firstLineSpeed = 8.0f;    // metres of path per second, inner lanes
    float secondLineSpeed = 5.0f;   // outer lanes
    engine::Ref<path::RoadPath> path;
    bool night = false;

    template <class F> void Fields(F&& f) {
        f("carModels", carModels);
        f("carCount", carCount);
        f("distFirstLine", distFirstLine);
        f("distSecondLine", distSecondLine);
        f("randomZValue", randomZValue);
        f("firstLineSpeed", firstLineSpeed);
        f("secondLineSpeed", secondLineSpeed);
        f("path", path);
        f("night", night);
    }

    TrafficManager() = default;
    TrafficManager(const TrafficManager& other)
        : engine::Component(other), carModels(other.carModels), carCount(other.carCount),
          distFirstLine(other.distFirstLine), distSecondLine(other.distSecondLine),
          randomZValue(other.randomZValue), firstLineSpeed(other.firstLineSpeed),
          secondLineSpeed(other.secondLineSpeed), path(other.path), night(other.night) {}
    ~TrafficManager() override;

    // Groups and cars per group for the authored counts (0 groups: no traffic).
    int CarsPerGroup() const { return distSecondLine == 0.0f ? 2 : 4; }
    int GroupCount() const { return carCount / CarsPerGroup(); }

    // Starts every car that still waits in its lane.
    void StartMove();

    void Update() override;

    // Every traffic car made, in spawn order (groups in path order, lanes within a group).
    std::vector<TrafficCar*> Cars() const;
    // Whether the spawn has run (successfully or not); the traffic waits for the racers until then.
    bool Spawned() const { return spawned_; }

private:
    // Spawns once the spawner lists its racers; true when done (traffic made or given up).
    bool TrySpawn();
    void Spawn(const engine::Vector3& player);
    void ProximityStep();

    std::vector<engine::Ref<TrafficCar>> cars;
    // The transform of each of cars, in the same order (a component's transform is its object's
    // for life); read only while the car's handle says it still exists.
    std::vector<engine::Transform*> carTransforms_;
    std::vector<engine::Vector3> racerPositions_;  // the proximity step's racers, kept between frames
    engine::Ref<SpawnPoints> spawnPoints;
    bool spawned_ = false;
    bool started_ = false;        // StartMove came (perhaps before the spawn)
    bool warnedWaiting_ = false;
};
