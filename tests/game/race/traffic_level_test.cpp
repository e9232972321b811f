// Level 0's traffic, headless: sixteen cars in four lanes that wait for "GO" and then drive
// their lanes along the level's road path.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/content/assets.h"
#include "engine/content/scene_file.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/effects/police_blinker.h"
#include "engine/core/process_state.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "game/effects/race_links.h"
#include "game/race/traffic_manager.h"

namespace {

TEST(TrafficLevel, LevelZeroTrafficDrivesItsLanesAfterGo) {
    engine::ProcessState::SimulateRelaunch();
    engine::Prefs::OpenInMemory();
    engine::Random::InitState(5);
    {
        engine::Runtime runtime;
        runtime.LoadScene(engine::BuildList::Load("Level0"));
        runtime.RunFrames(2);
        auto* traffic = runtime.FindObjectOfType<TrafficManager>();
        ASSERT_TRUE(traffic);
        EXPECT_EQ(RaceLinks::Night(), std::optional<bool>(false));
        const std::vector<TrafficCar*> cars = traffic->Cars();
        ASSERT_EQ(cars.size(), 16u);
        const path::RoadPath* road = traffic->path.Get();
        ASSERT_TRUE(road);
        const float length = road->Length();

        std::map<const TrafficCar*, engine::Vector3> waiting;
        for (const TrafficCar* car : cars) waiting[car] = car->transform().position();
        while (engine::Time::GameTime() < 3.5) runtime.RunFrame();
        for (const TrafficCar* car : cars) {
            EXPECT_FALSE(car->follower->enabled());
            // A car next to the grid is a free body resting on the road; the others stand still.
            if (!car->beside) {
                EXPECT_EQ(car->transform().position(), waiting[car]) << "held until GO";
            }
        }

        while (engine::Time::GameTime() < 6.0) runtime.RunFrame();
        std::map<const TrafficCar*, float> before;
        for (const TrafficCar* car : cars) before[car] = car->follower->distanceTravelled;
        std::map<const TrafficCar*, bool> stopped;  // a racer came near it meanwhile
        for (int frame = 0; frame < 120; ++frame) {  // two seconds
            runtime.RunFrame();
            for (const TrafficCar* car : cars) stopped[car] = stopped[car] || car->beside || !car->follower->enabled();
        }
        int following = 0;
        for (const TrafficCar* car : cars) {
            if (stopped[car]) continue;
            ++following;
            const path::PathFollower& f = *car->follower;
            const bool forward = f.endOfPathInstruction == path::EndOfPathInstruction::Loop;
            float moved = forward ? f.distanceTravelled - before[car] : before[car] - f.distanceTravelled;
            if (moved < 0) moved += length;
            EXPECT_NEAR(moved, 2.0f * f.speed, 0.05f) << car->name();
            const engine::Vector3 centre = road->GetPointAtDistance(f.distanceTravelled);
            const engine::Vector3 offset = car->transform().position() - centre;
            EXPECT_NEAR(std::hypot(offset.x, offset.z), f.line, 0.05f) << car->name() << " in its lane";
        }
        EXPECT_GE(following, 12) << "most cars are far from the racers";
    }
    engine::Prefs::Close();
    engine::ProcessState::SimulateRelaunch();
}

// Every traffic model is what the manager and the back-to-lane check expect: a kinematic body on
// layer 9 (not a racer's layer, so cars do not crash each other), its box, its follower; the
// police car runs its lights and siren.
TEST(TrafficLevel, TrafficModels) {
    for (const char* name : {"Sedan", "Hatch", "Suv", "Coupe", "Police"}) {
        SCOPED_TRACE(name);
        auto model = engine::Assets::Load<engine::ObjectTemplate>(std::string("templates/Traffic/") + name);
        ASSERT_TRUE(model && model->root());
        const engine::SceneObject& root = *model->root();
        EXPECT_EQ(root.layer(), 9);
        auto* body = root.GetComponent<engine::Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->isKinematic);
        EXPECT_TRUE(root.GetComponent<engine::BoxCollider>());
        auto* car = root.GetComponent<TrafficCar>();
        ASSERT_TRUE(car);
        EXPECT_EQ(car->follower.Get(), root.GetComponent<path::PathFollower>());
        EXPECT_LT(car->radiusCheck, car->radiusActivate);
        auto* blinker = root.GetComponentInChildren<PoliceBlinker>(true);
        EXPECT_EQ(blinker != nullptr, std::string(name) == "Police");
        if (blinker) {
            EXPECT_TRUE(blinker->IsActive);
            EXPECT_TRUE(blinker->SoundActive);
            EXPECT_TRUE(blinker->clip);
            ASSERT_EQ(blinker->blinkers.size(), 1u);
            EXPECT_TRUE(blinker->blinkers[0].red.front() && blinker->blinkers[0].blue.front());
        }
    }
}

}  // namespace
