#pragma once
// SpawnPoints: puts the racers of a race level on their spawn points on the first frame. The
// player's chosen car comes with its saved tuning; every remaining point gets a computer-driven
// opponent, each a different catalogue car that is not the player's, with a random tuning and
// its six driving values scaled by one random factor in [0.9, 1.1] from the player's. Every car
// waits with its controls off until Go (the countdown's "GO").

#include <memory>
#include <string>
#include <vector>

#include "engine/content/scene_file.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/race/waypoint_circuit.h"
#include "packages/vehicle/vehicle_camera.h"

class SpawnPoints : public engine::Component {
public:
    static constexpr float OPPONENT_FACTOR_SPREAD = 0.1f;  // factor 1 ± this
    static constexpr float OPPONENT_MARKER_DROP = 5.0f;     // metres below the player's marker
    static constexpr int GARAGE_SCENE = 1;                  // where a race without cars goes back to

    // Racer marker templates (a RacerMarker on the root), one made per car.
    std::shared_ptr<engine::ObjectTemplate> playerPointer;
    std::shared_ptr<engine::ObjectTemplate> opponentPointer;
    float pointerScale = 1.0f;
    float heightPoint = -40.0f;  // metres; opponents' markers sit OPPONENT_MARKER_DROP lower
    std::vector<engine::Ref<engine::Transform>> pointsList;  // consumed by the spawn
    engine::Ref<vehicle::VehicleCamera> cam;                  // the race camera; follows the player's car
    std::vector<engine::Ref<engine::SceneObject>> rivalList;  // every racer, the player first
    // Catalogue ids of the first opponents, in spawn order, before the random draw of the rest
    // (a level with police cars among its racers names them; an id may repeat, and may be the
    // player's car).
    std::vector<std::string> opponentIds;

    template <class F> void Fields(F&& f) {
        f("playerPointer", playerPointer);
        f("opponentPointer", opponentPointer);
        f("pointerScale", pointerScale);
        f("heightPoint", heightPoint);
        f("pointsList", pointsList);
        f("cam", cam);
        f("rivalList", rivalList);
        f("opponentIds", opponentIds);
    }

    SpawnPoints() = default;
    SpawnPoints(const SpawnPoints&) = default;
    ~SpawnPoints() override;

    void Awake() override;
    void Start() override;

    // Releases every racer and starts the traffic and the race clock.
    void Go();

    // The scaling factor drawn for each opponent, in spawn order (for the race's own checks).
    const std::vector<float>& OpponentFactors() const { return factors_; }

private:
    void Spawn();
    engine::Transform* GetRandomPoint();
    std::string GetRandomNum();
    WaypointCircuit* SceneCircuit() const;
    // A marker from the template following car at the height, its scale times pointerScale.
    void MakeMarker(const std::shared_ptr<engine::ObjectTemplate>& pointer, float height, engine::SceneObject& car);

    std::vector<std::string> numList;  // catalogue ids still free for opponents
    size_t nextOpponentId = 0;         // the next of opponentIds to spawn
    std::vector<float> factors_;
};
