#pragma once
// TestTrack: sets up the test track scene on its first frame: the player's chosen car (the first
// catalogue car when none is chosen) on the first spawn point, ready to drive, and computer
// drivers on the next ones, each lapping the route with a RouteTarget. Cars come from the
// catalogue's game and computer-driver templates.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "packages/path/road_path.h"

namespace vehicle {
class CarController;
}

class TestTrack : public engine::Component {
public:
    engine::Ref<path::RoadPath> route;
    std::vector<engine::Ref<engine::Transform>> spawnPoints;  // the first is the player's
    int computerDrivers = 3;

    template <class F> void Fields(F&& f) {
        f("route", route);
        f("spawnPoints", spawnPoints);
        f("computerDrivers", computerDrivers);
    }

    TestTrack() = default;
    TestTrack(const TestTrack&) = default;
    ~TestTrack() override;

    // The spawned cars; the player's first (empty before the first frame).
    const std::vector<engine::Ref<vehicle::CarController>>& cars() const { return cars_; }

    void Start() override;

private:
    std::vector<engine::Ref<vehicle::CarController>> cars_;
};
