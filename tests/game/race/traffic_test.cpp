// Traffic: how the cars are spread along the road path, their states and the moves between
// them, and the faults around the spawn and the back-to-lane check. A hand-built scene: a closed
// 400 m square road path, a spawner whose racer list the tests fill, and traffic car models with
// a box, a kinematic body, a path follower and a TrafficCar; no gravity, so a free car stays put.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "game/effects/race_links.h"
#include "game/race/spawn_points.h"
#include "game/race/traffic_car.h"
#include "game/race/traffic_manager.h"
#include "packages/path/path_follower.h"
#include "packages/path/road_path.h"

namespace {

using engine::Vector3;
using path::EndOfPathInstruction;

constexpr float SIDE = 100.0f;
constexpr float LENGTH = 4 * SIDE;

class Traffic : public ::testing::Test {
public:
    void SetUp() override {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
        engine::Random::InitState(11);
        runtime = std::make_unique<engine::Runtime>();
        runtime->LoadScene(std::make_unique<engine::Scene>("Road", 3));
        engine::SceneObject* road = scene().CreateObject("Road");
        route = road->AddComponent<path::RoadPath>();
        route->points = {{0, 0, 0}, {SIDE, 0, 0}, {SIDE, 0, SIDE}, {0, 0, SIDE}};
        route->closed = true;
        // The spawner stays inactive: the tests list the racers themselves.
        engine::SceneObject* race = scene().CreateObject("Race");
        race->SetActive(false);
        spawner = race->AddComponent<SpawnPoints>();
    }
    void TearDown() override {
        runtime.reset();
        models.clear();
        engine::Prefs::Close();
        engine::ProcessState::SimulateRelaunch();
    }

    engine::Scene& scene() { return runtime->scene(); }

    // A traffic car model; `withCar` false leaves out its TrafficCar.
    std::shared_ptr<engine::ObjectTemplate> Model(bool withCar = true) {
        auto holder = std::make_unique<engine::Scene>("Model");
        engine::SceneObject* root = holder->CreateObject("TrafficModel");
        root->SetLayer(9);
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        body->interpolate = false;
        root->AddComponent<engine::BoxCollider>()->size = {1.8f, 1.4f, 4.4f};
        engine::SceneObject* cabin = holder->CreateObject("Cabin", root);
        cabin->transform().SetLocalPosition({0, 1.0f, 0});
        cabin->AddComponent<engine::BoxCollider>()->size = {1.6f, 0.6f, 2.2f};
        root->AddComponent<path::PathFollower>();
        if (withCar) {
            auto* car = root->AddComponent<TrafficCar>();
            car->radiusCheck = 6.0f;
            car->radiusActivate = 12.0f;
        }
        auto model = std::make_shared<engine::ObjectTemplate>(std::move(holder));
        models.push_back(model);
        return model;
    }

    TrafficManager& Manager(int carCount, float distSecondLine = 6.0f, bool night = false) {
        engine::SceneObject* object = scene().CreateObject("Traffic");
        traffic = object->AddComponent<TrafficManager>();
        traffic->carModels = {Model()};
        traffic->carCount = carCount;
        traffic->distSecondLine = distSecondLine;
        traffic->randomZValue = 0.0f;
        traffic->path = route;
        traffic->night = night;
        return *traffic;
    }

    // A racer (on layer 8, in the spawner's list) or another body at a place: a free body
    // without gravity and a box.
    engine::SceneObject* Racer(const std::string& name, Vector3 at, bool listed = true,
                               int layer = TrafficCar::RACER_LAYER) {
        engine::SceneObject* object = scene().CreateObject(name);
        object->SetLayer(layer);
        object->transform().SetPosition(at);
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->interpolate = false;
        object->AddComponent<engine::BoxCollider>()->size = {1.8f, 1.2f, 4.2f};
        if (listed) spawner->rivalList.emplace_back(object);
        return object;
    }

    // Where a car stands along the road path, 0..LENGTH.
    static float Along(const TrafficCar& car) { return car.follower->distanceTravelled; }
    static float Wrap(float d) {
        d = std::fmod(d, LENGTH);
        return d < 0 ? d + LENGTH : d;
    }
    static float Gap(float a, float b) {
        const float d = std::fabs(Wrap(a) - Wrap(b));
        return std::min(d, LENGTH - d);
    }

    std::unique_ptr<engine::Runtime> runtime;
    path::RoadPath* route = nullptr;
    SpawnPoints* spawner = nullptr;
    TrafficManager* traffic = nullptr;
    std::vector<std::shared_ptr<engine::ObjectTemplate>> models;
};

// ---- the spawn ---------------------------------------------------------------------------------

TEST_F(Traffic, GroupCountsAndOffsets) {
    struct Case {
        int carCount;
        float distSecondLine;
        bool night;
        int groups;  // of 4 cars with outer lanes, else of 2
    };
    const Case cases[] = {
        {16, 6.0f, false, 4}, {10, 6.0f, false, 2}, {10, 0.0f, false, 5}, {16, 6.0f, true, 4},
        {3, 6.0f, false, 0},  {1, 0.0f, false, 0},  {0, 6.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("carCount " + std::to_string(c.carCount) + (c.distSecondLine == 0 ? ", inner lanes only" : "") +
                     (c.night ? ", night" : ""));
        TearDown();
        SetUp();
        Racer("Player", {20, 0, 0});  // 20 m along the path
        TrafficManager& manager = Manager(c.carCount, c.distSecondLine, c.night);
        runtime->RunFrame();
        const int perGroup = c.distSecondLine == 0 ? 2 : 4;
        const std::vector<TrafficCar*> cars = manager.Cars();
        ASSERT_EQ(static_cast<int>(cars.size()), c.groups * perGroup);
        if (c.groups == 0) continue;
        const float spacing = LENGTH / static_cast<float>(c.groups);
        const float first = 20.0f + (c.night ? 0.25f : 0.75f) * spacing;
        const struct {
            float line;
            EndOfPathInstruction instruction;
        } lanes[] = {{2.0f, EndOfPathInstruction::Loop},
                     {2.0f, EndOfPathInstruction::ReverseLoop},
                     {6.0f, EndOfPathInstruction::Loop},
                     {6.0f, EndOfPathInstruction::ReverseLoop}};
        for (size_t i = 0; i < cars.size(); ++i) {
            const TrafficCar& car = *cars[i];
            const int group = static_cast<int>(i) / perGroup;
            const auto& lane = lanes[i % static_cast<size_t>(perGroup)];
            EXPECT_NEAR(Gap(Along(car), first + static_cast<float>(group) * spacing), 0.0f, 0.01f) << "car " << i;
            EXPECT_EQ(car.follower->line, lane.line) << "car " << i;
            EXPECT_EQ(car.follower->endOfPathInstruction, lane.instruction) << "car " << i;
            EXPECT_EQ(car.follower->speed, lane.line == 2.0f ? 8.0f : 5.0f) << "car " << i;
            // In its lane: line metres beside the path.
            const Vector3 centre = route->GetPointAtDistance(Along(car));
            EXPECT_NEAR((car.transform().position() - centre).Magnitude(), lane.line, 0.01f) << "car " << i;
            EXPECT_FALSE(car.follower->enabled()) << "waits for GO";
            EXPECT_FALSE(car.beside);
        }
    }
}

// The first group is never shifted behind its place and the last never ahead of it; the others
// stay within randomZValue either way.
TEST_F(Traffic, RandomShiftsKeepTheGroupsInOrder) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        SetUp();
        engine::Random::InitState(seed);
        Racer("Player", {0, 0, 0});
        TrafficManager& manager = Manager(40, 0.0f);  // 20 groups 20 m apart, 2 cars each
        manager.randomZValue = 5.0f;
        runtime->RunFrame();
        const std::vector<TrafficCar*> cars = manager.Cars();
        ASSERT_EQ(cars.size(), 40u);
        bool shifted = false;
        for (size_t i = 0; i < cars.size(); ++i) {
            const int group = static_cast<int>(i) / 2;
            const float place = 15.0f + 20.0f * static_cast<float>(group);
            float shift = Wrap(Along(*cars[i]) - place);
            if (shift > LENGTH / 2) shift -= LENGTH;
            EXPECT_LE(std::fabs(shift), 5.0f + 1e-3f) << "car " << i;
            if (group == 0) {
                EXPECT_GE(shift, -1e-3f) << "the first group is shifted back";
            }
            if (group == 19) {
                EXPECT_LE(shift, 1e-3f) << "the last group is shifted ahead";
            }
            shifted = shifted || std::fabs(shift) > 0.01f;
        }
        EXPECT_TRUE(shifted);
    }
}

// The spawner lists its racers on its own first frame, which may come after the traffic's.
TEST_F(Traffic, WaitsForTheSpawnersRacers) {
    engine::Log::Capture log;
    TrafficManager& manager = Manager(8);
    runtime->RunFrames(3);
    EXPECT_TRUE(manager.Cars().empty());
    EXPECT_FALSE(manager.Spawned());
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u) << "the wait is logged once";
    Racer("Player", {0, 0, 0});
    runtime->RunFrame();
    ASSERT_EQ(manager.Cars().size(), 8u);
    EXPECT_NEAR(Along(*manager.Cars()[0]), 0.75f * 200.0f, 0.01f) << "placed ahead of the player";
}

TEST_F(Traffic, NoTrafficWithoutModelsOrPathLogged) {
    struct Case {
        const char* what;
        void (*spoil)(Traffic&, TrafficManager&);
        const char* logged;
    };
    const Case cases[] = {
        {"no car models", [](Traffic&, TrafficManager& m) { m.carModels.clear(); }, "has no car models"},
        {"only a model without its TrafficCar",
         [](Traffic& t, TrafficManager& m) { m.carModels = {t.Model(false), nullptr}; }, "has no car models"},
        {"no road path", [](Traffic&, TrafficManager& m) { m.path = nullptr; }, "has no road path"},
        {"a path of length 0",
         [](Traffic& t, TrafficManager&) { t.route->SetPoints({{5, 0, 5}, {5, 0, 5}}); }, "has length 0"},
        {"a path of one point", [](Traffic& t, TrafficManager&) { t.route->SetPoints({{5, 0, 5}}); }, "has length 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Racer("Player", {0, 0, 0});
        TrafficManager& manager = Manager(8);
        c.spoil(*this, manager);
        engine::Log::Capture log;
        runtime->RunFrames(2);
        EXPECT_TRUE(manager.Spawned());
        EXPECT_TRUE(manager.Cars().empty());
        EXPECT_TRUE(log.Contains(c.logged));
        manager.StartMove();  // nothing to start, nothing breaks
        runtime->RunFrame();
    }
}

// ---- states ------------------------------------------------------------------------------------

TEST_F(Traffic, StartMoveStartsOnlyTheCarsWaitingInTheirLane) {
    Racer("Player", {0, 0, -50});  // far from the road's cars
    TrafficManager& manager = Manager(8);
    runtime->RunFrame();
    std::vector<TrafficCar*> cars = manager.Cars();
    ASSERT_EQ(cars.size(), 8u);
    cars[1]->Distance(true);  // a racer is beside it
    cars[2]->Distance(true);
    cars[2]->crashed = true;
    manager.StartMove();
    for (size_t i = 0; i < cars.size(); ++i)
        EXPECT_EQ(cars[i]->follower->enabled(), i != 1 && i != 2) << "car " << i;
    // The proximity step, not StartMove, puts the free cars back: no racer is near, so the car
    // beside its racer rejoins its lane at once, and the crashed one once its group has driven
    // off its spot.
    runtime->RunFrame();
    EXPECT_TRUE(cars[1]->follower->enabled());
    EXPECT_TRUE(cars[2]->crashed);
    runtime->RunFrames(120);
    EXPECT_FALSE(cars[2]->crashed);
    EXPECT_TRUE(cars[2]->follower->enabled());
}

TEST_F(Traffic, ARacerNextToAFollowingCarStopsItAndItResumesWhereItStopped) {
    engine::SceneObject* player = Racer("Player", {0, 0, -80});
    TrafficManager& manager = Manager(4);  // one group, the first car forward in the inner lane
    runtime->RunFrame();
    manager.StartMove();
    TrafficCar& car = *manager.Cars()[0];
    auto* body = car.GetComponent<engine::Rigidbody>();
    runtime->RunFrames(30);
    EXPECT_TRUE(body->isKinematic);
    const float before = Along(car);

    player->transform().SetPosition(car.transform().position() + Vector3{0, 0, 4});
    runtime->RunFrame();
    EXPECT_TRUE(car.beside);
    EXPECT_FALSE(body->isKinematic) << "a free body the racer can push";
    EXPECT_FALSE(car.follower->enabled());
    const float stopped = Along(car);
    const Vector3 stoppedAt = car.transform().position();
    runtime->RunFrames(30);
    EXPECT_EQ(Along(car), stopped) << "held while the racer is near";
    // At most its last step's move (0.16 m) more, not sliding on at 8 m/s.
    EXPECT_LT((car.transform().position() - stoppedAt).Magnitude(), 0.5f) << "it stops";
    EXPECT_GE(stopped, before);

    player->transform().SetPosition({0, 0, -80});
    runtime->RunFrame();
    EXPECT_FALSE(car.beside);
    EXPECT_FALSE(car.crashed);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(car.follower->enabled());
    EXPECT_NEAR(Along(car), stopped + 8.0f / 60.0f, 0.01f) << "going on from where it stopped";
}

TEST_F(Traffic, ARacerHitMakesABesideCarCrashed) {
    engine::SceneObject* racer = Racer("Racer", {0, 0, -80});
    engine::SceneObject* bystander = Racer("Box", {0, 0, -90}, false, 0);
    Manager(4);
    runtime->RunFrame();
    TrafficCar& car = *traffic->Cars()[0];
    const engine::Collision fromRacer{engine::Ref<engine::Collider>(racer->GetComponent<engine::Collider>()),
                                      engine::Ref<engine::SceneObject>(racer), {}, {}};
    const engine::Collision fromOther{engine::Ref<engine::Collider>(bystander->GetComponent<engine::Collider>()),
                                      engine::Ref<engine::SceneObject>(bystander), {}, {}};
    car.OnCollisionEnter(fromRacer);
    EXPECT_FALSE(car.crashed) << "a car in its lane is not crashed";
    car.Distance(true);
    car.OnCollisionEnter(fromOther);
    EXPECT_FALSE(car.crashed) << "only racers crash a car";
    car.OnCollisionEnter(fromRacer);
    EXPECT_TRUE(car.crashed);
}

// A real hit through the physics world: a racer driven into a car that is beside it.
TEST_F(Traffic, ARacerDrivenIntoTheCarCrashesIt) {
    engine::SceneObject* racer = Racer("Racer", {0, 0, -80});
    Manager(4);
    runtime->RunFrame();
    TrafficCar& car = *traffic->Cars()[0];
    racer->transform().SetPosition(car.transform().position() + Vector3{0, 0, -5});
    runtime->RunFrame();
    ASSERT_TRUE(car.beside);
    racer->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 10});
    for (int i = 0; i < 60 && !car.crashed; ++i) runtime->RunFrame();
    EXPECT_TRUE(car.crashed);
}

// The back-to-lane check looks at the road around the path point nearest to the crashed car:
// the car's own colliders there do not count, another car or racer does, and a blocked try is
// repeated no sooner than half a second later.
TEST_F(Traffic, ACrashedCarReturnsOnlyWhenClearAndNoRacerIsNear) {
    engine::SceneObject* player = Racer("Player", {0, 0, -80});
    Manager(2, 0.0f);  // one car each way, driven apart before the crash
    runtime->RunFrame();
    traffic->StartMove();
    runtime->RunFrames(120);
    TrafficCar& car = *traffic->Cars()[0];
    car.Distance(true);
    car.crashed = true;
    const Vector3 spot = car.follower->ClosestPoint();

    // A racer between radiusCheck and radiusActivate: no try at all.
    player->transform().SetPosition(car.transform().position() + Vector3{0, 0, 9});
    runtime->RunFrames(5);
    EXPECT_TRUE(car.crashed);
    EXPECT_FALSE(car.WaitingToRetry());

    // Racers gone, but an unlisted car stands on the spot.
    player->transform().SetPosition({0, 0, -80});
    engine::SceneObject* blocker = Racer("Parked", spot + Vector3{0, 0, 1}, false, 9);
    runtime->RunFrame();
    EXPECT_TRUE(car.crashed);
    EXPECT_TRUE(car.WaitingToRetry());
    EXPECT_EQ(car.OccupiedCount(), 1) << "the parked car, not the car's own two boxes";
    blocker->transform().SetPosition({0, 0, -200});
    runtime->RunFrames(20);  // a third of a second: still waiting
    EXPECT_TRUE(car.crashed);
    runtime->RunFrames(20);
    EXPECT_FALSE(car.crashed);
    EXPECT_FALSE(car.beside);
    EXPECT_TRUE(car.follower->enabled());
    EXPECT_TRUE(car.GetComponent<engine::Rigidbody>()->isKinematic);
}

// The way back to the lane is a jump, not a move: as a move of the kinematic body it would count
// as the car's speed for one step and fling whatever stands in the lane.
TEST_F(Traffic, TheJumpBackToTheLaneCarriesNoSpeed) {
    Racer("Player", {0, 0, -80});
    Manager(2, 0.0f);
    runtime->RunFrame();
    traffic->StartMove();
    runtime->RunFrames(120);
    TrafficCar& car = *traffic->Cars()[0];
    auto* body = car.GetComponent<engine::Rigidbody>();
    car.Distance(true);
    car.crashed = true;
    car.transform().SetPosition(car.transform().position() + car.transform().right() * 8.0f);
    runtime->RunFrame();
    ASSERT_FALSE(car.crashed);
    float fastest = 0;
    for (int i = 0; i < 10; ++i) {
        runtime->RunFrame();
        fastest = std::max(fastest, body->velocity().Magnitude());
    }
    // Its lane speed, or twice that in a step that takes up two 60 Hz frames' moves; the 8 m
    // jump counted as a move would be 400 m/s.
    EXPECT_LT(fastest, 2.0f * 8.0f + 0.5f);
}

TEST_F(Traffic, OwnCollidersOnTheSpotDoNotBlockTheReturn) {
    Racer("Player", {0, 0, -80});
    Manager(2, 0.0f);
    runtime->RunFrame();
    traffic->StartMove();
    runtime->RunFrames(120);
    TrafficCar& car = *traffic->Cars()[0];
    // Pushed a little: its boxes still cover the path point next to it.
    car.transform().SetPosition(car.follower->ClosestPoint() + Vector3{0, 0, 0.5f});
    car.Distance(true);
    car.crashed = true;
    runtime->RunFrame();
    EXPECT_EQ(car.OccupiedCount(), 0);
    EXPECT_FALSE(car.crashed);
    // Re-attached at the path distance nearest to where it was pushed.
    EXPECT_NEAR((car.follower->ClosestPoint() - car.transform().position()).Magnitude(), car.follower->line, 0.01f);
}

TEST_F(Traffic, NightComesFromTheTrafficManager) {
    RaceLinks::Install({});  // the race's own answers
    EXPECT_EQ(RaceLinks::Night(), std::nullopt) << "no traffic manager: day, as far as the lights know";
    Manager(0, 6.0f, true);
    EXPECT_EQ(RaceLinks::Night(), std::optional<bool>(true));
    traffic->night = false;
    EXPECT_EQ(RaceLinks::Night(), std::optional<bool>(false));
}

}  // namespace
