// The police cars of the game's content: the computer-driven one runs its lights and siren from
// the start, the player's waits for the siren toggle; both load without a logged problem.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/content/assets.h"
#include "engine/content/scene_file.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "game/effects/brake_lamp_flare.h"
#include "game/effects/directional_lens_flare.h"
#include "game/effects/distance_lens_flare.h"
#include "game/effects/police_blinker.h"

namespace {

// Spawns real car templates in place of hand-built ones, so the expectations below rest on the
// content files as much as on the code.
class PoliceContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetContentRoot({});  // the repository's content folder
        engine::ProcessState::SimulateRelaunch();
        engine::Audio::Init({.tryDevice = false});
    }
    void TearDown() override {
        // The runtime shuts down while audio is still up, so the cars' sources do not outlive the
        // audio they play through.
        runtime.Shutdown();
        engine::Audio::Shutdown();
        engine::ProcessState::SimulateRelaunch();
    }
    // Returns null when the template cannot be loaded or holds no blinker, so callers must check
    // the result. The check inside is an EXPECT because a fatal one cannot be used in a function
    // that returns a value.
    PoliceBlinker* Spawn(const std::string& variant) {
        auto model = engine::Assets::Load<engine::ObjectTemplate>("templates/Cars/Police/" + variant);
        EXPECT_TRUE(model && model->root());
        if (!model || !model->root()) return nullptr;
        engine::SceneObject* car = engine::Instantiate(*model->root(), {0, 0, 20}, engine::Quaternion::Identity());
        return car->GetComponentInChildren<PoliceBlinker>();
    }
    // Counts game time, as the blinker's periods do.
    void RunFor(double seconds) {
        const double end = engine::Time::GameTime() + seconds;
        while (engine::Time::GameTime() < end) {
            runtime.RunFrame();
            engine::Audio::Update();
        }
    }
    // A single active flare counts as lit; empty references are skipped.
    static bool Lit(const std::vector<engine::Ref<engine::LensFlare>>& flares) {
        for (const auto& f : flares)
            if (f && f->gameObject().activeSelf()) return true;
        return false;
    }

    engine::Runtime runtime;
};

TEST_F(PoliceContentTest, TheComputerDrivenPoliceCarBlinksAndSoundsTheSirenTheDriversWaits) {
    // Capturing starts before the first spawn so that messages logged while loading are included.
    engine::Log::Capture log;
    PoliceBlinker* ai = Spawn("AI");
    PoliceBlinker* player = Spawn("Game");
    ASSERT_TRUE(ai && player);
    ASSERT_EQ(ai->blinkers.size(), 1u);
    const BlinkerFlare& group = ai->blinkers[0];
    ASSERT_FALSE(group.red.empty());
    ASSERT_FALSE(group.blue.empty());
    EXPECT_NE(group.red[0]->GetComponent<DistanceLensFlare>(), nullptr);
    EXPECT_FALSE(Lit(group.red) || Lit(group.blue));

    // The extra 0.1 s carries the run just past the first change. The next run of one period then
    // ends just past the second, with red out and blue lit.
    RunFor(group.period + 0.1);
    EXPECT_TRUE(Lit(group.red));
    EXPECT_FALSE(Lit(group.blue));
    RunFor(group.period);
    EXPECT_TRUE(Lit(group.blue));
    ASSERT_NE(ai->Source(), nullptr);
    EXPECT_TRUE(ai->Source()->isPlaying());

    EXPECT_FALSE(player->IsActive || player->SoundActive);
    EXPECT_FALSE(Lit(player->blinkers[0].red) || Lit(player->blinkers[0].blue));
    EXPECT_FALSE(player->Source()->isPlaying());
    // Head lamp flares wait for a night level.
    for (PoliceBlinker* car : {ai, player}) {
        // The blinker may sit below the car's root, so climb to the top before searching the whole
        // car.
        engine::SceneObject* root = &car->gameObject();
        while (root->parentObject()) root = root->parentObject();
        auto flares = root->GetComponentsInChildren<DirectionalLensFlare>(true);
        // The brake lamps' flares glow by day too; only the head lamps' wait.
        std::erase_if(flares, [](const DirectionalLensFlare* f) { return dynamic_cast<const BrakeLampFlare*>(f); });
        // What remains once brake lamps are removed is the pair of head lamps, both inactive
        // because no night level is present.
        EXPECT_EQ(flares.size(), 2u);
        for (const DirectionalLensFlare* f : flares) EXPECT_FALSE(f->gameObject().activeSelf());
    }
    // Any entry above Info, from loading or running, fails the test and prints its subsystem and
    // message.
    for (const engine::LogEntry& e : log.Entries())
        EXPECT_EQ(e.level, engine::LogLevel::Info) << "[" << e.subsystem << "] " << e.message;
}

}  // namespace
