#pragma once
// A race scene built by hand, without physics: a square route, checkpoints, the ranking and the
// race-end screen, and racer cars whose progress and checkpoint passes the tests set directly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/race/game_over.h"
#include "game/race/laps.h"
#include "game/race/racer_laps.h"
#include "game/race/rank.h"
#include "game/race/waypoint_circuit.h"
#include "game/race/waypoint_progress_tracker.h"
#include "packages/vehicle/car_ai_control.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/car_rigidbody.h"

namespace race_test {

class RaceScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
        runtime = std::make_unique<engine::Runtime>();
        runtime->LoadScene(std::make_unique<engine::Scene>("Track", 3));
    }
    void TearDown() override {
        runtime.reset();
        engine::Prefs::Close();
        engine::ProcessState::SimulateRelaunch();
    }

    engine::Scene& scene() { return runtime->scene(); }

    engine::Transform& Point(const std::string& name, engine::Vector3 position, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* object = scene().CreateObject(name, parent);
        object->transform().SetPosition(position);
        return object->transform();
    }

    // A closed route through the given points, created after its waypoints exist.
    WaypointCircuit& Circuit(const std::vector<engine::Vector3>& points, bool smooth = false) {
        engine::SceneObject* object = scene().CreateObject("Route");
        object->SetActive(false);
        auto* circuit = object->AddComponent<WaypointCircuit>();
        for (size_t i = 0; i < points.size(); ++i)
            circuit->waypointList.emplace_back(&Point("Waypoint" + std::to_string(i), points[i], object));
        circuit->smoothRoute = smooth;
        object->SetActive(true);
        return *circuit;
    }

    // The 40 m square 0,0 → 10,0 → 10,10 → 0,10 (x, z), straight sides.
    WaypointCircuit& Square() { return Circuit({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}); }

    // The ranking with `rows` row texts and the race-end screen with its (inactive) panel.
    Rank& Ranking(int rows = 5) {
        engine::SceneObject* ui = scene().CreateObject("RaceUI");
        gameOverGui = scene().CreateObject("GameOverPanel", ui);
        gameOverGui->SetActive(false);
        gameOver = ui->AddComponent<GameOver>();
        gameOver->gameOverGui = gameOverGui;
        gameOver->playerRankGameOver = scene().CreateObject("PlaceText", gameOverGui)->AddComponent<engine::Text>();
        gameOver->playerRewardedText = scene().CreateObject("RewardText", gameOverGui)->AddComponent<engine::Text>();
        rank = ui->AddComponent<Rank>();
        rank->gameOver = gameOver;
        for (int i = 0; i < rows; ++i)
            rank->rankText.emplace_back(scene().CreateObject("Row" + std::to_string(i), ui)->AddComponent<engine::Text>());
        rank->playerRank = scene().CreateObject("PlayerRank", ui)->AddComponent<engine::Text>();
        rank->playerColorText = engine::Color{1, 1, 0, 1};
        rank->rivalColorText = engine::Color{1, 1, 1, 1};
        return *rank;
    }

    // Checkpoint objects and the lap counter over them; checkpoint 0 is the line.
    Laps& Lapping(int checkpoints = 4, int maxLaps = 2) {
        engine::SceneObject* object = scene().CreateObject("Laps");
        auto* laps = object->AddComponent<Laps>();
        for (int i = 0; i < checkpoints; ++i)
            laps->checkPoints.emplace_back(&Point("Checkpoint" + std::to_string(i), {static_cast<float>(i), 0, 0}));
        laps->maxLaps = maxLaps;
        laps->lapsText = scene().CreateObject("LapsText")->AddComponent<engine::Text>();
        return *laps;
    }

    struct Racer {
        engine::SceneObject* object = nullptr;
        vehicle::CarController* car = nullptr;
        vehicle::CarRigidbody* body = nullptr;
        WaypointProgressTracker* tracker = nullptr;
        RacerLaps* laps = nullptr;
    };

    // A racer car: the player's (no computer driver) or an opponent's.
    Racer Car(const std::string& name, bool player, WaypointCircuit* circuit = nullptr) {
        Racer r;
        r.object = scene().CreateObject(name);
        r.object->SetActive(false);
        // The tests place the cars themselves: no gravity, no smoothing between steps.
        r.body = r.object->AddComponent<vehicle::CarRigidbody>();
        r.body->useGravity = false;
        r.body->interpolate = false;
        r.car = player ? r.object->AddComponent<vehicle::CarController>() : r.object->AddComponent<vehicle::CarAIControl>();
        r.tracker = r.object->AddComponent<WaypointProgressTracker>();
        r.tracker->circuit = circuit;
        r.tracker->racerName = name;
        r.laps = r.object->AddComponent<RacerLaps>();
        r.object->SetActive(true);
        return r;
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const auto& row : rank->rankText) rows.push_back(row ? row->text : "?");
        return rows;
    }

    std::unique_ptr<engine::Runtime> runtime;
    Rank* rank = nullptr;
    GameOver* gameOver = nullptr;
    engine::SceneObject* gameOverGui = nullptr;
};

}  // namespace race_test
