#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/race/race_minimap.h"
#include "game/race/spawn_points.h"
#include "race_fixture.h"

namespace {

using Minimap = race_test::RaceScene;

// A 10 m square route in a 120 x 120 map with 10 of padding: 10 UI units a metre, the route's
// centre (5, 5) in the map's middle.
TEST_F(Minimap, PlacesThePlayerDotOverTheRivalsOnTheRoutesMap) {
    WaypointCircuit& route = Square();
    Racer player = Car("Player", true, &route);
    Racer rival = Car("Rival", false, &route);
    engine::SceneObject* spawnerObject = scene().CreateObject("Spawner");
    spawnerObject->SetActive(false);  // holds the racer list only: no spawning here
    auto* spawner = spawnerObject->AddComponent<SpawnPoints>();
    spawner->rivalList = {engine::Ref<engine::SceneObject>(player.object), engine::Ref<engine::SceneObject>(rival.object)};

    engine::SceneObject* mapObject = scene().CreateObject("Minimap");
    mapObject->AddComponent<engine::RectTransform>()->sizeDelta = {120, 120};
    auto* map = mapObject->AddComponent<RaceMinimap>();
    map->spawnPoints = engine::Ref<SpawnPoints>(spawner);
    map->padding = 10;
    player.object->transform().SetPosition({10, 0, 10});
    rival.object->transform().SetPosition({0, 0, 0});
    runtime->RunFrame();

    engine::RectTransform* playerDot = map->RacerDot(0);
    engine::RectTransform* rivalDot = map->RacerDot(1);
    ASSERT_TRUE(playerDot && rivalDot);
    EXPECT_EQ(playerDot->anchoredPosition, (engine::Vector2{50, 50}));
    EXPECT_EQ(rivalDot->anchoredPosition, (engine::Vector2{-50, -50}));
    EXPECT_EQ(playerDot->GetComponent<engine::Image>()->color, map->playerColor);
    EXPECT_EQ(rivalDot->GetComponent<engine::Image>()->color, map->rivalColor);
    // Drawn last, so on top of the route's and the rivals' dots.
    EXPECT_EQ(&mapObject->transform().GetChild(mapObject->transform().childCount() - 1)->gameObject(), &playerDot->gameObject());

    player.object->transform().SetPosition({5, 3, 2.5f});  // height does not show
    runtime->RunFrame();
    EXPECT_EQ(playerDot->anchoredPosition, (engine::Vector2{0, -25}));
}

// A map taller than wide fits the route by its width, keeping the proportions.
TEST_F(Minimap, KeepsTheRoutesProportionsInANarrowMap) {
    Square();
    engine::SceneObject* mapObject = scene().CreateObject("Minimap");
    mapObject->AddComponent<engine::RectTransform>()->sizeDelta = {60, 200};
    auto* map = mapObject->AddComponent<RaceMinimap>();
    map->padding = 0;
    runtime->RunFrame();
    EXPECT_EQ(map->MapPoint({10, 0, 10}), (engine::Vector2{30, 30}));
    EXPECT_EQ(map->MapPoint({0, 0, 5}), (engine::Vector2{-30, 0}));
}

}  // namespace
