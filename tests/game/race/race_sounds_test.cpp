/*
 * Checks which race sound, if any, follows from a checkpoint pass, a finishing place or a step of
 * the countdown. The table test calls the deciding functions directly, while the fixture's tests
 * drive the countdown, the laps and the game-over screen and then read the audio backend's start
 * log through Heard. That log keeps growing during a test, so each expectation lists every race
 * sound since the test began and also catches one played twice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "game/audio/global_audio_system_config.h"
#include "game/audio/music_playlist.h"
#include "game/audio/race_audio_content.h"
#include "game/audio/race_sounds.h"
#include "game/race/countdown.h"
#include "game/race/spawn_points.h"
#include "race_fixture.h"

namespace {

using RaceSounds::Moment;

TEST(RaceSoundMoments, PassesOfThePlayersCarSoundTheirMoment) {
    struct Case {
        const char* label;
        int checkpoint;
        bool inOrder;
        int lapBefore, lapAfter;
        Moment moment;
    };
    // With three laps, 2 to 3 still begins a lap and sounds Lap, while 3 to 4 goes past the limit
    // and stays silent here, because the finish is left to FinishMoment.
    const int maxLaps = 3;
    const Case cases[] = {
        {"the line at the start", 0, false, 1, 1, Moment::None},
        {"a checkpoint in order", 2, true, 1, 1, Moment::Checkpoint},
        {"a checkpoint out of order", 2, false, 1, 1, Moment::None},
        {"the line after every checkpoint", 0, false, 1, 2, Moment::Lap},
        {"the last lap begins", 0, false, 2, 3, Moment::Lap},
        {"the finish (sounds with the results)", 0, false, 3, 4, Moment::None},
        {"the line with a checkpoint missing", 0, false, 2, 2, Moment::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RaceSounds::MomentOfPass(c.checkpoint, c.inOrder, c.lapBefore, c.lapAfter, maxLaps), c.moment);
    }
    for (int rank : {1, 2, 3}) EXPECT_EQ(RaceSounds::FinishMoment(rank), Moment::Won) << rank;
    for (int rank : {4, 5, 8}) EXPECT_EQ(RaceSounds::FinishMoment(rank), Moment::Lost) << rank;
}

class RaceSoundsTest : public race_test::RaceScene {
protected:
    void SetUp() override {
        RaceScene::SetUp();
        // No device is tried, because Heard casts the backend to NullAudioBackend without checking
        // its type.
        engine::Audio::Init({.tryDevice = false});
        audio_test::WriteRaceConfig(content);
    }
    void TearDown() override {
        // The runtime goes before the audio system, so the scene's components are destroyed while
        // the backend still exists.
        runtime.reset();
        engine::Audio::Shutdown();
        RaceScene::TearDown();
    }

    // The race moments heard so far, in order (the music's tracks left out).
    std::vector<std::string> Heard() const {
        std::vector<std::string> names;
        // Searching backwards from position 0 can only match at the start of the name, so this
        // drops clips whose names begin with "Track".
        for (const auto& started : static_cast<engine::NullAudioBackend&>(engine::Audio::Backend()).StartLog())
            if (started.clip.rfind("Track", 0) != 0) names.push_back(started.clip);
        return names;
    }

    audio_test::AudioContent content;
};

TEST_F(RaceSoundsTest, CountdownSoundsEachNumberAndTheStartOnceAndStartsTheRaceMusic) {
    engine::SceneObject* object = scene().CreateObject("Countdown");
    object->AddComponent<Countdown>();
    runtime->RunFrame();
    const double start = engine::Time::GameTime();
    // The small tolerance keeps rounding in the summed frame times from adding a frame. Times
    // count from the end of the countdown's first frame.
    auto runUntil = [&](double seconds) {
        while (engine::Time::GameTime() - start < seconds - 1e-6) {
            runtime->RunFrame();
            engine::Audio::Update();
        }
    };
    using Names = std::vector<std::string>;
    // 0.45 and 0.55 bracket the first number, and 8.0 lies well past the start signal, so a repeat
    // would show up in the list.
    runUntil(0.45);
    EXPECT_EQ(Heard(), Names{});
    runUntil(0.55);
    EXPECT_EQ(Heard(), Names{"Countdown"});
    runUntil(2.8);
    EXPECT_EQ(Heard(), (Names{"Countdown", "Countdown", "Countdown"}));
    runUntil(8.0);
    EXPECT_EQ(Heard(), (Names{"Countdown", "Countdown", "Countdown", "RaceStart"}));

    // Flat, through FX.
    engine::AudioSource* announcer = RaceSounds::Source();
    ASSERT_NE(announcer, nullptr);
    ASSERT_NE(announcer->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(announcer->outputAudioMixerGroup->name, "FX");
    EXPECT_EQ(announcer->spatialBlend, 0.0f);

    auto* music = runtime->FindObjectOfType<MusicPlaylist>();
    ASSERT_NE(music, nullptr);
    EXPECT_GE(music->CurrentTrack(), 0);
    EXPECT_EQ(music->Source()->outputAudioMixerGroup->name, "BACKGROUND_MUSIC");
}

TEST_F(RaceSoundsTest, PlayersCheckpointsLapsAndFinishSoundOnceEachAndOpponentsNone) {
    Ranking();
    Laps& laps = Lapping(4, 2);
    Racer player = Car("Player", true);
    Racer opponent = Car("Opponent", false);
    runtime->RunFrame();
    auto pass = [&](const Racer& racer, int cp) { laps.Triggered(*laps.checkPoints[static_cast<size_t>(cp)], *racer.laps); };

    pass(player, 0);  // the start line
    // Of these five passes the first 1, the 2 and the last 3 are in order, which gives the three
    // Checkpoint entries before Lap.
    for (int cp : {1, 1, 3, 2, 3}) pass(player, cp);  // 1 again and 3 out of order say nothing
    for (int cp : {0, 1, 2, 3, 0}) pass(opponent, cp);
    pass(player, 0);  // lap 2
    for (int cp : {1, 2, 3}) pass(player, cp);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Checkpoint", "Checkpoint", "Checkpoint", "Lap", "Checkpoint",
                                                 "Checkpoint", "Checkpoint"}));
    pass(player, 0);  // the finish
    ASSERT_TRUE(gameOver->RacePaid());
    const std::string place = gameOver->playerRankGameOver->text;
    // The place is read back from the game-over text, so the expected sound follows the place the
    // player is shown.
    const std::string finish = std::stoi(place) <= 3 ? "Won" : "Lost";
    EXPECT_EQ(Heard().back(), finish);
    // Seven sounds came before the finish, and the result adds exactly one.
    EXPECT_EQ(Heard().size(), 8u);

    // A second report of the end is not paid and not heard.
    gameOver->GameOverF(5);
    EXPECT_EQ(Heard().size(), 8u);
}

TEST_F(RaceSoundsTest, FinishOutsideTheTrophiesSoundsLost) {
    Ranking();
    gameOver->GameOverF(4);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Lost"});
}

}  // namespace
