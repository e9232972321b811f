/*
 * Tests the way into a race and the race itself without a display: the level-select screen, the
 * spawning of cars, the countdown and one whole driven race. Stored preferences and the chosen car
 * go in first, then a frame is run, and the tests read back active objects, spawned cars and the
 * preferences written. LevelSelect builds its screen in code, while Spawning writes a small car
 * catalogue to temporary content and loads it through the asset system. Both fill in a component's
 * fields on an inactive object and activate it afterwards, so it does not start half configured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <set>
#include <string>

#include "engine/content/assets.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/cars/car_settings.h"
#include "game/data/player_money_new.h"
#include "game/data/game_data.h"
#include "game/effects/race_links.h"
#include "game/race/checkpoint_collider.h"
#include "game/race/countdown.h"
#include "game/race/expanding_messages.h"
#include "game/race/level_manager.h"
#include "game/race/spawn_points.h"
#include "game/tuning/tuning_controller.h"
#include "packages/racekit/racer_marker.h"
#include "packages/vehicle/vehicle_camera.h"
#include "race_fixture.h"
#include "tests/game/tuning/temp_content.h"

namespace {

using engine::Prefs;
using race_test::RaceScene;

// ---- level select ------------------------------------------------------------------------------

class LevelSelect : public RaceScene {
protected:
    // Builds a new screen on each call. Button i belongs to level i + 1, so level 0 has no button,
    // while trophies and badges are indexed by the level itself; hence three buttons beside four
    // of each.
    LevelManager& Screen() {
        engine::SceneObject* object = scene().CreateObject("Map");
        object->SetActive(false);
        auto* manager = object->AddComponent<LevelManager>();
        for (int i = 0; i < 3; ++i) {
            sprites.push_back(std::make_shared<engine::Sprite>("T" + std::to_string(i), nullptr, engine::Rect{}));
            manager->trophySprite.push_back(sprites.back());
            manager->buttons.emplace_back(scene().CreateObject("Level" + std::to_string(i + 1)));
        }
        for (int level = 0; level < 4; ++level) {
            manager->trophyImages.emplace_back(
                scene().CreateObject("Trophy" + std::to_string(level))->AddComponent<engine::Image>());
            manager->newMap.emplace_back(scene().CreateObject("New" + std::to_string(level)));
        }
        // Activated only now that the lists are filled; the screen shows its state after the next
        // frame.
        object->SetActive(true);
        return *manager;
    }
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
};

// With no entries stored, each level counts as locked, without a trophy and not yet opened.
TEST_F(LevelSelect, FreshInstallShowsOnlyBadges) {
    LevelManager& map = Screen();
    runtime->RunFrame();
    for (const auto& button : map.buttons) EXPECT_FALSE(button->activeSelf());
    for (const auto& image : map.trophyImages) EXPECT_FALSE(image->gameObject().activeSelf());
    for (const auto& badge : map.newMap) EXPECT_TRUE(badge->activeSelf());
}

// A trophy entry n picks sprite n - 1, so 1 gives sprites[0] and 3 gives sprites[2]. Without an
// entry the image is hidden, and a set NewMap entry hides that level's badge.
TEST_F(LevelSelect, EntriesPickButtonsTrophiesAndBadges) {
    Prefs::SetInt("OpenLevel2", 1);
    Prefs::SetInt("Trophy0", 1);
    Prefs::SetInt("Trophy2", 3);
    Prefs::SetInt("Trophy3", 7);
    Prefs::SetInt("NewMap1", 1);
    LevelManager& map = Screen();
    const auto authored = std::make_shared<engine::Sprite>("Authored", nullptr, engine::Rect{});
    // Set before the first frame, so the check below can tell a sprite left alone from one the
    // screen assigned.
    map.trophyImages[3]->sprite = authored;
    runtime->RunFrame();
    EXPECT_FALSE(map.buttons[0]->activeSelf());
    EXPECT_TRUE(map.buttons[1]->activeSelf());
    EXPECT_FALSE(map.buttons[2]->activeSelf());
    EXPECT_EQ(map.trophyImages[0]->sprite, sprites[0]);
    EXPECT_FALSE(map.trophyImages[1]->gameObject().activeSelf());
    EXPECT_EQ(map.trophyImages[2]->sprite, sprites[2]);
    EXPECT_TRUE(map.trophyImages[3]->gameObject().activeSelf());  // 7: left as authored
    EXPECT_EQ(map.trophyImages[3]->sprite, authored);
    EXPECT_TRUE(map.newMap[0]->activeSelf());
    EXPECT_FALSE(map.newMap[1]->activeSelf());

    // Opening a level stores the same kind of entry that hid badge 1 above.
    map.OpenNew(2);
    EXPECT_EQ(Prefs::GetInt("NewMap2"), 1);
}

// Each session number from 2 to 4 opens just the one level below it: 3 sets OpenLevel2 and leaves
// OpenLevel1 at 0. Numbers 1 and 5 lie outside the range and open nothing.
TEST_F(LevelSelect, SessionNumberOpensTheLevelsUpToIt) {
    struct Case { int session; const char* opened; };
    const Case cases[] = {{2, "OpenLevel1"}, {3, "OpenLevel2"}, {4, "OpenLevel3"}, {1, nullptr}, {5, nullptr}};
    for (const Case& c : cases) {
        // Clears the key opened by the previous case, which would otherwise still read 1.
        Prefs::DeleteAll();
        Prefs::SetInt("SessionNumber", c.session);
        Screen();
        runtime->RunFrame();
        // The && binds tighter than the ?:, and it stops at a null opened before the string
        // comparison, so cases that open nothing expect 0 for all three keys.
        for (const char* key : {"OpenLevel1", "OpenLevel2", "OpenLevel3"})
            EXPECT_EQ(Prefs::GetInt(key), c.opened && std::string(key) == c.opened ? 1 : 0) << c.session << key;
        EXPECT_EQ(Prefs::GetInt("SessionNumber"), c.session);  // nothing counts it up
    }
}

TEST_F(LevelSelect, ResetLocksLevelsSoThatRacingOpensThemAgain) {
    // Levels 0 and 1 finished: buttons 1 and 2 open, trophies won.
    Prefs::SetInt("OpenLevel1", 1);
    Prefs::SetInt("OpenLevel2", 1);
    Prefs::SetInt("FirstPlay0", 1);
    Prefs::SetInt("FirstPlay1", 1);
    Prefs::SetInt("NewLevel", 2);
    Prefs::SetInt("Trophy0", 3);
    Prefs::SetInt("NewMap0", 1);
    Prefs::SetInt("SessionNumber", 3);
    LevelManager& map = Screen();
    runtime->RunFrame();
    // The reset takes back the session number and the opened levels but keeps trophies and visited
    // badges.
    map.ResetPrefs();
    EXPECT_EQ(Prefs::GetInt("SessionNumber"), 0);
    EXPECT_EQ(Prefs::GetInt("OpenLevel1"), 0);
    EXPECT_EQ(Prefs::GetInt("OpenLevel2"), 0);
    EXPECT_EQ(Prefs::GetInt("Trophy0"), 3);
    EXPECT_EQ(Prefs::GetInt("NewMap0"), 1);

    // A second screen reads the preferences as the reset left them.
    LevelManager& again = Screen();
    runtime->RunFrame();
    EXPECT_FALSE(again.buttons[0]->activeSelf());
    // Compared with this screen's own list, because the fixture's sprites now hold those of both
    // screens and sprites[2] belongs to the first one.
    EXPECT_EQ(again.trophyImages[0]->sprite, again.trophySprite[2]);

    // Finishing level 0 again opens button 1 again.
    Ranking();
    gameOver->numLevel = 0;
    // Finishing level 0 opens level 0 + 1 and stores that number in NewLevel, so 1 is expected and
    // not the 2 set at the top.
    gameOver->GameOverF(1);
    EXPECT_EQ(Prefs::GetInt("OpenLevel1"), 1);
    EXPECT_EQ(Prefs::GetInt("NewLevel"), 1);
}

TEST_F(LevelSelect, LevelButtonLoadsTheLevelSceneByName) {
    camber::testing::TempContent content;
    // Level1 stands at index 2 on purpose, so that loading by level number instead of by name
    // would give a different scene. Level0 is left out for the failing case.
    std::ofstream(engine::ContentRoot() / "build.json") << R"({"scenes": ["Map", "Other", "Level1"]})";
    content.Write("scenes/Level1", R"({"objects": [{"id": "a", "name": "Track"}]})");
    engine::ProcessState::SimulateRelaunch();
    LevelManager& map = Screen();
    runtime->RunFrame();

    engine::Log::Capture log;
    map.LoadLevel(0);
    runtime->RunFrame();
    EXPECT_TRUE(log.Contains("Level 0 cannot start: the build has no scene Level0"));
    // A level that is not in the build leaves the current scene in place; "Track" here is that
    // scene's name, not the object inside Level1.
    EXPECT_EQ(scene().name(), "Track");

    map.LoadLevel(1);
    runtime->RunFrame();
    EXPECT_EQ(scene().name(), "Level1");
    EXPECT_EQ(scene().buildIndex(), 2);
}

// ---- spawning and the countdown ----------------------------------------------------------------

// Five cars "a".."e"; each model carries what a racer needs.
class Spawning : public RaceScene {
protected:
    // Writes a tuning file and two models for each car, then the catalogue that refers to them,
    // and loads the catalogue last.
    void SetUp() override {
        RaceScene::SetUp();
        // Assets cached by an earlier test would otherwise be returned in place of the files
        // written below.
        engine::Assets::ClearCache();
        std::string cars;
        for (char id : std::string("abcde")) {
            const std::string s(1, id);
            content.Write("resources/Cars/" + s + "/Tuning", R"({"type": "TuningConfig", "fields": {}})");
            // The two models differ in their controller: the player's has CarController, the
            // opponent's CarAIControl, which the tests also fetch as a CarController. Their
            // numbers are the same, so any difference after spawning comes from the opponent's
            // factor.
            for (const char* kind : {"Game", "AI"}) {
                const bool ai = std::string(kind) == "AI";
                content.Write("templates/Cars/" + s + "/" + kind,
                              std::string(R"({"objects": [{"id": "car", "name": ")") + s + kind +
                                  R"(", "components": [{"type": "CarRigidbody"}, {"type": ")" +
                                  (ai ? "CarAIControl" : "CarController") +
                                  R"(", "fields": {"engineTorque": 400, "brakeTorque": 2500, "maxSpeed": 220,
                                   "downForce": 60, "minEngineRPM": 900, "maxEngineRPM": 7500}},
                                  {"type": "TuningController", "fields": {"carId": ")" + s +
                                  R"(", "config": {"asset": "resources/Cars/)" + s +
                                  R"(/Tuning"}, "carController": {"ref": "car"}}},
                                  {"type": "WaypointProgressTracker"}, {"type": "RacerLaps"}]}]})");
            }
            if (!cars.empty()) cars += ",";
            cars += R"({"id": ")" + s + R"(", "gameModel": {"asset": "templates/Cars/)" + s +
                    R"(/Game"}, "aiModel": {"asset": "templates/Cars/)" + s + R"(/AI"}, "carName": ")" + s + R"("})";
        }
        content.Write("resources/Cars", R"({"type": "CarSettings", "fields": {"cars": [)" + cars + "]}}");
        for (const char* marker : {"PlayerMarker", "OpponentMarker"})
            content.Write(std::string("templates/") + marker, std::string(R"({"objects": [{"id": "m", "name": ")") +
                                                                  marker + R"(", "components": [{"type": "RacerMarker"}]}]})");
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without a
        // catalogue.
        ASSERT_TRUE(CarSettings::Instance());
    }
    // The scene goes first and the cache after it, so that later tests do not get these temporary
    // cars.
    void TearDown() override {
        RaceScene::TearDown();
        engine::Assets::ClearCache();
    }

    // Makes a spawner with the given number of points, 3 m apart along x. The cars appear in the
    // next frame, so a test can still change fields after this returns.
    SpawnPoints& Spawner(int points) {
        engine::SceneObject* object = scene().CreateObject("SpawnPoints");
        object->SetActive(false);
        auto* spawner = object->AddComponent<SpawnPoints>();
        spawner->playerPointer = engine::Assets::Load<engine::ObjectTemplate>("templates/PlayerMarker");
        spawner->opponentPointer = engine::Assets::Load<engine::ObjectTemplate>("templates/OpponentMarker");
        spawner->pointerScale = 2.0f;
        for (int i = 0; i < points; ++i)
            spawner->pointsList.emplace_back(&Point("Spawn" + std::to_string(i), {static_cast<float>(i) * 3, 0, -5}));
        object->SetActive(true);
        return *spawner;
    }

    // As a member it lives until after TearDown, so the files are still there while the scene and
    // the cache are cleared.
    camber::testing::TempContent content;
};

TEST_F(Spawning, PlayerAndOneDifferentOpponentPerRemainingPoint) {
    TuningState saved;
    saved.carNumber = "RACE 42";
    saved.wheel = 0;
    // The look is saved under the car's own tag and has to be stored before the frame that spawns
    // the car.
    GameData::SetString(TuningController::Tag("c"), engine::Json::Write(saved));
    GameData::SetChosenCar("c");
    Square();
    SpawnPoints& spawner = Spawner(3);
    runtime->RunFrame();
    // Three points give the player and two opponents, and spawning uses up the list of points.
    ASSERT_EQ(spawner.rivalList.size(), 3u);
    EXPECT_TRUE(spawner.pointsList.empty());

    engine::SceneObject* player = spawner.rivalList[0].Get();
    EXPECT_EQ(player->name(), "cGame");
    EXPECT_FALSE(player->GetComponent<vehicle::CarAIControl>());
    auto* playerCar = player->GetComponent<vehicle::CarController>();
    EXPECT_EQ(player->GetComponent<TuningController>()->currentState().carNumber, "RACE 42");  // its saved look
    std::set<std::string> ids;
    // Entry 0 is the player, so opponents start at 1 and opponent i has factor i - 1.
    for (size_t i = 1; i < spawner.rivalList.size(); ++i) {
        engine::SceneObject* opponent = spawner.rivalList[i].Get();
        const std::string id = opponent->GetComponent<TuningController>()->carId;
        EXPECT_NE(id, "c");
        ids.insert(id);
        EXPECT_TRUE(opponent->GetComponent<vehicle::CarAIControl>());
        EXPECT_TRUE(opponent->GetComponent<WaypointProgressTracker>()->circuit);

        // One factor in [0.9, 1.1] for all six values.
        const float f = spawner.OpponentFactors()[i - 1];
        EXPECT_GE(f, 0.9f);
        EXPECT_LE(f, 1.1f);
        auto* car = opponent->GetComponent<vehicle::CarController>();
        // A factor of 0.95, for example, turns an engine torque of 400 into 380 and a top speed of
        // 220 into 209.
        EXPECT_FLOAT_EQ(car->engineTorque, f * playerCar->engineTorque);
        EXPECT_FLOAT_EQ(car->brakeTorque, f * playerCar->brakeTorque);
        EXPECT_FLOAT_EQ(car->maxSpeed, f * playerCar->maxSpeed);
        EXPECT_FLOAT_EQ(car->downForce, f * playerCar->downForce);
        EXPECT_FLOAT_EQ(car->minEngineRPM, f * playerCar->minEngineRPM);
        EXPECT_FLOAT_EQ(car->maxEngineRPM, f * playerCar->maxEngineRPM);
    }
    // The set drops duplicates, so two entries mean that the two opponents are different cars.
    EXPECT_EQ(ids.size(), 2u);

    // A marker per car: the player's at heightPoint, the opponents' 5 m lower, scaled.
    std::vector<racekit::RacerMarker*> markers = scene().FindObjectsOfType<racekit::RacerMarker>();
    ASSERT_EQ(markers.size(), 3u);
    for (racekit::RacerMarker* marker : markers) {
        // Markers are matched by their target, because the order in which they are found does not
        // matter here.
        const bool forPlayer = marker->target.Get() == &player->transform();
        EXPECT_EQ(marker->gameObject().name(), forPlayer ? "PlayerMarker" : "OpponentMarker");
        EXPECT_FLOAT_EQ(marker->height, forPlayer ? -40.0f : -45.0f);
        EXPECT_FLOAT_EQ(marker->scale, 2.0f);
    }
    // Every car, the player's included, is held after spawning until Go releases them together.
    for (const auto& racer : spawner.rivalList) EXPECT_FALSE(racer->GetComponent<vehicle::CarController>()->canControl);

    spawner.Go();
    for (const auto& racer : spawner.rivalList) EXPECT_TRUE(racer->GetComponent<vehicle::CarController>()->canControl);
}

TEST_F(Spawning, TheRaceCameraFollowsThePlayerAndTheEffectsFindBoth) {
    GameData::SetChosenCar("b");
    Square();
    auto* camera = scene().CreateObject("RaceCamera")->AddComponent<vehicle::VehicleCamera>();
    SpawnPoints& spawner = Spawner(0);
    // The point and the camera can be added after activation because the spawner does not use them
    // until the frame below.
    spawner.pointsList.emplace_back(&Point("Spawn", {0, 0, -5}));
    spawner.cam = engine::Ref<vehicle::VehicleCamera>(camera);
    EXPECT_EQ(RaceLinks::PlayerCar(), nullptr);  // nobody spawned yet
    runtime->RunFrame();
    ASSERT_EQ(spawner.rivalList.size(), 1u);
    engine::SceneObject* player = spawner.rivalList[0].Get();
    ASSERT_TRUE(camera->playerCar);
    EXPECT_EQ(&camera->playerCar->gameObject(), player);
    EXPECT_EQ(RaceLinks::PlayerCar(), player);
    EXPECT_EQ(RaceLinks::FollowedCar(), player);
    EXPECT_FALSE(RaceLinks::Night().has_value());  // no traffic manager: day
}

// A level that names its first opponents (two police cars) gets them, then random others that
// are neither the player's car nor one already named.
TEST_F(Spawning, NamedOpponentsComeFirstAndMayRepeat) {
    GameData::SetChosenCar("a");
    Square();
    SpawnPoints& spawner = Spawner(4);
    // Four points are filled by the player, the two named cars and one random pick, which has only
    // b, d and e left.
    spawner.opponentIds = {"c", "c"};
    runtime->RunFrame();
    ASSERT_EQ(spawner.rivalList.size(), 4u);
    auto idOf = [&](size_t i) { return spawner.rivalList[i]->GetComponent<TuningController>()->carId; };
    EXPECT_EQ(idOf(0), "a");
    EXPECT_EQ(idOf(1), "c");
    EXPECT_EQ(idOf(2), "c");
    EXPECT_NE(idOf(3), "a");
    EXPECT_NE(idOf(3), "c");
    EXPECT_TRUE(spawner.rivalList[1]->GetComponent<vehicle::CarAIControl>());
}

// Random opponents do not repeat, so five cars fill five of the seven points: the player and the
// four others.
TEST_F(Spawning, MorePointsThanCarsLeavesTheRestEmpty) {
    GameData::SetChosenCar("a");
    SpawnPoints& spawner = Spawner(7);
    runtime->RunFrame();
    EXPECT_EQ(spawner.rivalList.size(), 5u);
}

TEST_F(Spawning, UnknownOrMissingChosenCarRacesTheFirstCatalogueCar) {
    // The empty string leaves the choice unset, and "gone" names a car the catalogue lacks; both
    // end with the first car, a.
    for (const char* chosen : {"", "gone"}) {
        if (*chosen) GameData::SetChosenCar(chosen);
        engine::Log::Capture log;
        SpawnPoints& spawner = Spawner(1);
        runtime->RunFrame();
        ASSERT_EQ(spawner.rivalList.size(), 1u) << chosen;
        EXPECT_EQ(spawner.rivalList[0]->name(), "aGame");
        EXPECT_TRUE(log.Contains("is not in the catalogue"));
        // Removes this round's car and spawner, and the frame after it lets the removal take
        // effect before the next round.
        engine::Destroy(spawner.rivalList[0].Get());
        engine::Destroy(spawner.gameObject());
        runtime->RunFrame();
    }
}

TEST_F(Spawning, OpponentModelWithoutItsTrackerIsSkipped) {
    // Replaces b's opponent model with one that has no WaypointProgressTracker.
    content.Write("templates/Cars/b/AI", R"({"objects": [{"id": "car", "name": "bAI", "components": [
        {"type": "CarAIControl"}, {"type": "TuningController"}]}]})");
    // SetUp has already loaded the catalogue, so the cache is emptied for the new model to be
    // read.
    engine::Assets::ClearCache();
    engine::ProcessState::SimulateRelaunch();
    GameData::SetChosenCar("a");
    engine::Log::Capture log;
    SpawnPoints& spawner = Spawner(5);
    runtime->RunFrame();
    // The player, c, d and e remain: the skipped car is not replaced by another.
    EXPECT_EQ(spawner.rivalList.size(), 4u);
    EXPECT_TRUE(log.Contains("The opponent model of b lacks its WaypointProgressTracker"));
}

TEST_F(Spawning, SameSeedSameRace) {
    // Seeds the generator, spawns a race and returns it as text: each car's name and x position,
    // which tells its starting point, and then the factors. The cars and the spawner are destroyed
    // at the end so that each run starts without them.
    auto run = [&](uint32_t seed) {
        engine::Random::InitState(seed);
        SpawnPoints& spawner = Spawner(5);
        runtime->RunFrame();
        std::string order;
        for (const auto& racer : spawner.rivalList)
            order += racer->name() + "@" + std::to_string(racer->transform().position().x) + ";";
        for (float f : spawner.OpponentFactors()) order += std::to_string(f) + ";";
        for (const auto& racer : spawner.rivalList) engine::Destroy(racer.Get());
        engine::Destroy(spawner.gameObject());
        runtime->RunFrame();
        return order;
    };
    GameData::SetChosenCar("a");
    const std::string first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

TEST_F(Spawning, CountdownShowsGrowingFadingMessagesAndReleasesTheCarsAtGo) {
    GameData::SetChosenCar("a");
    SpawnPoints& spawner = Spawner(2);
    engine::SceneObject* canvas = scene().CreateObject("Canvas");
    // The message template, kept in a scene that does not run.
    auto holder = std::make_unique<engine::Scene>("Templates");
    engine::SceneObject* message = holder->CreateObject("Message");
    message->AddComponent<engine::Text>();
    auto* grow = message->AddComponent<ExpandingMessages>();
    // Green is 0.5 so that a later check can show that fading changes only the alpha.
    grow->color = engine::Color{1, 0.5f, 0, 1};
    message->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    // The scene moves into the template, which owns the message from here on.
    auto messageTemplate = std::make_shared<engine::ObjectTemplate>(std::move(holder));

    engine::SceneObject* object = scene().CreateObject("Countdown");
    object->SetActive(false);
    auto* countdown = object->AddComponent<Countdown>();
    countdown->expandingMessages = messageTemplate;
    countdown->canvas = &canvas->transform();
    countdown->spawnPoints = &spawner;
    object->SetActive(true);

    // Lists the texts on the canvas in child order, which is the order they appeared in; children
    // without a Text are passed over.
    auto shown = [&] {
        std::vector<std::string> texts;
        for (engine::Transform* child : canvas->transform().children())
            if (auto* text = child->GetComponent<engine::Text>()) texts.push_back(text->text);
        return texts;
    };
    // Looks up the last car on each call, since the list is still empty when this is defined.
    auto controllable = [&] { return spawner.rivalList.back()->GetComponent<vehicle::CarController>()->canControl; };

    runtime->RunFrame();  // the race scene's first frame: spawn, countdown starts
    const double start = engine::Time::GameTime();
    ASSERT_EQ(spawner.rivalList.size(), 2u);
    auto runUntil = [&](double seconds) {
        while (engine::Time::GameTime() - start < seconds - 1e-6) runtime->RunFrame();
    };
    // The times on either side of half a second pin down when "3" appears.
    runUntil(0.48);
    EXPECT_TRUE(shown().empty());
    runUntil(0.52);
    EXPECT_EQ(shown(), std::vector<std::string>{"3"});
    // This pointer is used only up to 1.52 s, as the message is gone two seconds after it
    // appeared.
    engine::Transform* three = canvas->transform().children()[0];
    runUntil(1.52);
    // The message is about one second old here, half its life, so its scale is near 100 and its
    // alpha near 0.5.
    EXPECT_GT(three->localScale().x, 90.0f);  // about 100 per second
    EXPECT_NEAR(three->GetComponent<ExpandingMessages>()->Alpha(), 0.5f, 0.05f);
    EXPECT_NEAR(three->GetComponent<engine::Text>()->color.a, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(three->GetComponent<engine::Text>()->color.g, 0.5f);
    runUntil(3.84);
    EXPECT_FALSE(controllable());
    // "3" and "2" went after their two seconds.
    EXPECT_EQ(shown(), (std::vector<std::string>{"1"}));
    // The cars are released and "GO" appears together, between 3.84 and 3.88 s, while "1" is still
    // fading.
    runUntil(3.88);
    EXPECT_TRUE(controllable());
    EXPECT_EQ(shown(), (std::vector<std::string>{"1", "GO"}));
}

// A whole race without physics: the cars are moved along the route frame by frame at their own
// speeds, the checkpoint volumes hear them pass, the trackers and the ranking follow, and the
// player's finish pays and unlocks.
TEST_F(Spawning, RaceDrivenAlongTheRouteEndsWithTheRightPlaceAndRewards) {
    GameData::SetChosenCar("b");
    WaypointCircuit& route = Square();
    Ranking(3);
    Laps& laps = Lapping(4, 2);
    for (size_t i = 0; i < laps.checkPoints.size(); ++i) {
        // The route is a square with 10 m sides, so the four checkpoints lie at 0, 10, 20 and 30
        // m, and a lap is 40 m.
        laps.checkPoints[i]->SetPosition(route.GetRoutePosition(10.0f * static_cast<float>(i)));
        laps.checkPoints[i]->gameObject().AddComponent<CheckpointCollider>()->laps = &laps;
    }
    SpawnPoints& spawner = Spawner(3);
    runtime->RunFrame();
    ASSERT_EQ(spawner.rivalList.size(), 3u);

    // distance is measured in metres along the route and goes on growing over the laps; step is
    // added to it each frame.
    struct Driven { engine::SceneObject* car; engine::Collider* collider; float distance; float step; };
    std::vector<Driven> cars;
    // Two laps end at 80 m. The first opponent gets there in about 274 frames, the player in 324
    // and the second opponent would need 415, so the player comes second.
    const float steps[] = {0.25f, 0.3f, 0.2f};  // metres per frame: the player is second fastest
    for (size_t k = 0; k < spawner.rivalList.size(); ++k) {
        engine::SceneObject* car = spawner.rivalList[k].Get();
        engine::SceneObject* body = scene().CreateObject("Body", car);
        body->SetTag("Player");
        // The cars start 1, 2 and 3 m behind the line, so each one crosses checkpoint 0 before its
        // first lap.
        cars.push_back({car, body->AddComponent<engine::Collider>(), -1.0f - static_cast<float>(k), steps[k]});
    }
    // Starting from nothing makes the money checked at the end the prize alone.
    Prefs::SetInt("Money", 0);
    spawner.Go();

    // The frame limit only stops a race that never ends; the player needs far fewer frames.
    for (int frame = 0; frame < 2000 && !gameOver->RacePaid(); ++frame) {
        for (Driven& d : cars) {
            if (!d.car->GetComponent<vehicle::CarController>()->canControl) continue;  // finished
            const float before = d.distance;
            d.distance += d.step;
            d.car->transform().SetPosition(route.GetRoutePosition(d.distance));
            // Each 10 m stretch has a number, and a change of number means a checkpoint was
            // passed. Rounding down matters at the start: from -0.25 to 0 the number goes from -1
            // to 0, whereas plain truncation would give 0 twice and miss the line.
            const int from = static_cast<int>(std::floor(before / 10.0f));
            const int to = static_cast<int>(std::floor(d.distance / 10.0f));
            if (to != from) {
                // Stretch 4, at 40 m, maps back to checkpoint 0. Adding 4 before the second
                // remainder keeps the index from being negative.
                const size_t cp = static_cast<size_t>(((to % 4) + 4) % 4);
                laps.checkPoints[cp]->gameObject().SendTriggerEnter(*d.collider);
            }
        }
        // Runs once all cars have moved, so the trackers and the ranking see the same moment for
        // each car.
        runtime->RunFrame();
    }
    ASSERT_TRUE(gameOver->RacePaid());
    EXPECT_EQ(rank->rank, 2);
    EXPECT_EQ(gameOverGui->activeSelf(), true);
    // The finish raises the lap count once more, so the text ends one above the total.
    EXPECT_EQ(laps.lapsText->text, " 3  / 2");
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 15000);
    EXPECT_EQ(Prefs::GetInt("OpenLevel1"), 1);
    EXPECT_EQ(Prefs::GetInt("Trophy0"), 2);
    // The fastest opponent finished first and stopped; the slowest is still racing.
    EXPECT_FALSE(cars[1].car->GetComponent<vehicle::CarController>()->canControl);
    EXPECT_TRUE(cars[2].car->GetComponent<vehicle::CarController>()->canControl);
    // Row 1 is second place, where the player, cars[0], is expected.
    EXPECT_EQ(rank->rankText[1]->text, "  2  " + cars[0].car->GetComponent<WaypointProgressTracker>()->racerName);
}

}  // namespace
