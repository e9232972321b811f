// The race content of the build: the level select scene and the templates a race level uses.
#include <gtest/gtest.h>

#include "engine/content/assets.h"
#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/ui/text.h"
#include "game/race/expanding_messages.h"
#include "game/race/level_manager.h"
#include "game/shell/loading_image.h"
#include "game/shell/scene_loader.h"
#include "packages/racekit/racer_marker.h"

namespace {

TEST(RaceContent, LevelSelectSceneIsWiredForFourLevels) {
    engine::ProcessState::SimulateRelaunch();
    const int mapIndex = engine::BuildList::IndexOf("Map");
    ASSERT_GE(mapIndex, 2);
    // Keeps the log of the load, so that a failed load prints its last message.
    engine::Log::Capture log;
    std::unique_ptr<engine::Scene> map = engine::BuildList::Load("Map");
    ASSERT_TRUE(map) << (log.Entries().empty() ? "" : log.Entries().back().message);
    auto* levels = map->FindObjectOfType<LevelManager>();
    ASSERT_TRUE(levels);
    // Three buttons serve four levels, since level 0's stands outside the list; trophyImages and
    // newMap have an entry for each level.
    EXPECT_EQ(levels->buttons.size(), 3u);
    EXPECT_EQ(levels->trophyImages.size(), 4u);
    EXPECT_EQ(levels->newMap.size(), 4u);
    ASSERT_EQ(levels->trophySprite.size(), 3u);
    // The right size isn't enough: an entry with an empty reference is counted as well, so each
    // one is tested too.
    for (const auto& sprite : levels->trophySprite) EXPECT_TRUE(sprite);
    for (const auto& button : levels->buttons) EXPECT_TRUE(button);
    EXPECT_TRUE(map->Find("Canvas/Levels/Level0"));  // level 0's button, outside the list

    auto* pictures = map->FindObjectOfType<LoadingImage>();
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->mapSprites.size(), 4u);
    auto* loader = map->FindObjectOfType<SceneLoader>();
    ASSERT_TRUE(loader);
    // The loader holds the map as a build index, so moving Map in the build list without changing
    // that number fails here.
    EXPECT_EQ(loader->mapIDScene, mapIndex);
}

TEST(RaceContent, MarkerAndCountdownTemplates) {
    for (const char* path : {"templates/Race/PlayerMarker", "templates/Race/OpponentMarker"}) {
        auto marker = engine::Assets::Load<engine::ObjectTemplate>(path);
        // A missing template or root stops the test here and names the path, before the next line
        // dereferences them.
        ASSERT_TRUE(marker && marker->root()) << path;
        EXPECT_TRUE(marker->root()->GetComponent<racekit::RacerMarker>()) << path;
    }
    auto message = engine::Assets::Load<engine::ObjectTemplate>("templates/Race/CountdownMessage");
    ASSERT_TRUE(message && message->root());
    EXPECT_TRUE(message->root()->GetComponent<ExpandingMessages>());
    EXPECT_TRUE(message->root()->GetComponent<engine::Text>());
}

}  // namespace
