/*
 * Checks how laps are counted and racers ranked on the hand-built RaceScene, where a test passes
 * checkpoints through Laps::Triggered or a trigger, and moves racers by writing progressDistance.
 * LapCount and LiveRanking are aliases of the same fixture and give gtest two suite names.
 * Ranking() comes first, since it creates the Rank, GameOver and panel that later assertions read.
 * Tests with cars then run one frame before they change or check race state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/collision.h"
#include "engine/core/log.h"
#include "game/race/checkpoint_collider.h"
#include "race_fixture.h"

namespace {

using race_test::RaceScene;

using LapCount = RaceScene;

TEST_F(LapCount, CheckpointSequenceCountsLapsInOrderOnly) {
    Ranking();
    Laps& laps = Lapping(4, 2);
    Racer player = Car("Player", true);
    runtime->RunFrame();
    EXPECT_EQ(laps.lapsText->text, " 1  / 2");
    auto pass = [&](int cp) { laps.Triggered(*laps.checkPoints[static_cast<size_t>(cp)], *player.laps); };

    // lap and finished are the state expected right after the pass, so an ignored step repeats the
    // values of the step before it.
    struct Step { int checkpoint; int lap; bool finished; };
    const Step steps[] = {
        {0, 1, false},                                  // the start: flag 0 only
        {2, 1, false}, {3, 1, false}, {0, 1, false},    // checkpoint 1 skipped: no lap
        {1, 1, false}, {1, 1, false}, {3, 1, false},    // again, 3 out of order: ignored
        {2, 1, false}, {3, 1, false}, {0, 2, false},    // lap 2
        {1, 2, false}, {2, 2, false}, {3, 2, false}, {0, 3, true},
    };
    int index = 0;
    for (const Step& s : steps) {
        pass(s.checkpoint);
        EXPECT_EQ(player.laps->currentLap, s.lap) << "step " << index;
        EXPECT_EQ(gameOverGui->activeSelf(), s.finished) << "step " << index;
        if (s.lap == 2 && !s.finished) EXPECT_EQ(laps.lapsText->text, " 2  / 2");
        ++index;
    }
    // currentLap ends at maxLaps + 1 and the text isn't clamped, so two laps done reads 3 / 2.
    EXPECT_EQ(laps.lapsText->text, " 3  / 2");
    EXPECT_FALSE(player.car->canControl);
    EXPECT_FALSE(player.car->engineRunning());
    EXPECT_TRUE(rank->isGameOver);
    EXPECT_TRUE(gameOver->RacePaid());
    // Fourteen passes leave two times: the start and the ignored passes add none.
    EXPECT_EQ(player.laps->LapEndTimes().size(), 2u);
}

// Six checkpoints instead of the fixture's default four: a flag count fixed at four would grant
// the lap at the second pass of 0.
TEST_F(LapCount, FlagsAreSizedFromTheLevelsCheckpoints) {
    Ranking();
    Laps& laps = Lapping(6, 1);
    Racer player = Car("Player", true);
    runtime->RunFrame();
    ASSERT_EQ(player.laps->cpPassed.size(), 6u);
    for (int cp : {0, 1, 2, 3, 4}) laps.Triggered(*laps.checkPoints[static_cast<size_t>(cp)], *player.laps);
    laps.Triggered(*laps.checkPoints[0], *player.laps);
    EXPECT_EQ(player.laps->currentLap, 1);  // checkpoint 5 still missing
    // 1 to 5 and then 0 make a full round, so the lap counts whether or not the first round's
    // flags were kept.
    laps.Triggered(*laps.checkPoints[1], *player.laps);
    for (int cp : {2, 3, 4, 5, 0}) laps.Triggered(*laps.checkPoints[static_cast<size_t>(cp)], *player.laps);
    EXPECT_EQ(player.laps->currentLap, 2);
    EXPECT_TRUE(rank->isGameOver);
}

TEST_F(LapCount, OpponentFinishingFirstOnlyStops) {
    Ranking();
    Laps& laps = Lapping(4, 1);
    Racer player = Car("Player", true);
    Racer opponent = Car("Opponent", false);
    runtime->RunFrame();
    EXPECT_FALSE(opponent.laps->IsPlayer());
    // A full round with maxLaps 1 takes the opponent to lap 2 and stops its car, but must not end
    // the race for the player.
    for (int cp : {0, 1, 2, 3, 0}) laps.Triggered(*laps.checkPoints[static_cast<size_t>(cp)], *opponent.laps);
    EXPECT_EQ(opponent.laps->currentLap, 2);
    EXPECT_FALSE(opponent.car->canControl);
    EXPECT_FALSE(rank->isGameOver);
    EXPECT_FALSE(gameOverGui->activeSelf());
    EXPECT_EQ(laps.lapsText->text, " 1  / 1");  // the player's display is untouched
}

TEST_F(LapCount, TriggerCountsTaggedCollidersOfARacer) {
    Ranking();
    Laps& laps = Lapping(4, 2);
    engine::SceneObject* line = laps.checkPoints[0]->gameObject().transform().parent()
                                    ? nullptr
                                    : &laps.checkPoints[0]->gameObject();
    ASSERT_NE(line, nullptr);
    auto* checkpoint = line->AddComponent<CheckpointCollider>();
    checkpoint->laps = &laps;
    Racer player = Car("Player", true);
    // The collider sits on a child while RacerLaps sits on the root, so the trigger has to climb
    // from one to the other.
    engine::SceneObject* bodyCollider = scene().CreateObject("Body", player.object);
    auto* collider = bodyCollider->AddComponent<engine::Collider>();
    engine::SceneObject* stray = scene().CreateObject("Cone");
    auto* strayCollider = stray->AddComponent<engine::Collider>();
    stray->SetTag("Player");
    runtime->RunFrame();

    // Goes first, while lastCheckpoint is still empty; after a counted pass, a wrongly counted
    // repeat would leave no visible difference.
    line->SendTriggerEnter(*collider);  // untagged: ignored
    EXPECT_FALSE(player.laps->lastCheckpoint);
    bodyCollider->SetTag("Player");
    line->SendTriggerEnter(*strayCollider);  // tagged, but no racer at its root
    line->SendTriggerEnter(*collider);
    EXPECT_EQ(player.laps->lastCheckpoint.Get(), laps.checkPoints[0].Get());
    EXPECT_TRUE(player.laps->cpPassed[0]);
}

using LiveRanking = RaceScene;

TEST_F(LiveRanking, OrdersRacersByProgressOnEveryFifthFrame) {
    Rank& ranking = Ranking(3);
    Racer a = Car("A", true);
    Racer b = Car("B", false);
    Racer c = Car("C", false);
    runtime->RunFrame();
    ASSERT_EQ(ranking.carsTracker.size(), 3u);
    // The opponents' names are read back from their trackers, as they need not still be those
    // given to Car. Fixing them to B and C below lets the table spell out whole rows.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"  1  A", "  2  " + b.tracker->racerName, "  3  " + c.tracker->racerName}));
    EXPECT_EQ(ranking.playerRank->text, " 1  / 3");
    b.tracker->racerName = "B";
    c.tracker->racerName = "C";

    struct Case { float a, b, c; std::vector<std::string> rows; int player; };
    // A higher distance ranks first. In the last case A's NaN is placed as if it were 0: B leads
    // with 10, and A ties with C's 0 but comes earlier among the trackers, so it is second.
    const Case cases[] = {
        {30, 10, 20, {"  1  A", "  2  C", "  3  B"}, 1},
        {5, 10, 20, {"  1  C", "  2  B", "  3  A"}, 3},
        {10, 10, 5, {"  1  A", "  2  B", "  3  C"}, 1},   // a tie keeps the trackers' order
        {5, 10, 10, {"  1  B", "  2  C", "  3  A"}, 3},
        {std::numeric_limits<float>::quiet_NaN(), 10, 0, {"  1  B", "  2  A", "  3  C"}, 2},
    };
    for (const Case& k : cases) {
        a.tracker->progressDistance = k.a;
        b.tracker->progressDistance = k.b;
        c.tracker->progressDistance = k.c;
        // With one pass in five frames, five frames contain exactly one, wherever the count
        // stands.
        runtime->RunFrames(5);
        EXPECT_EQ(Rows(), k.rows) << k.a << " " << k.b << " " << k.c;
        EXPECT_EQ(ranking.rank, k.player);
        EXPECT_EQ(ranking.playerRank->text, " " + std::to_string(k.player) + "  / 3");
    }
    const engine::Color playerColor = ranking.playerColorText;
    EXPECT_EQ(ranking.rankText[1]->color, playerColor);  // the player's row, second in the last case
    EXPECT_EQ(ranking.rankText[0]->color, ranking.rivalColorText);

    // Only one frame in five ranks: a new distance every frame shows up on every fifth.
    std::vector<int> passes;
    for (int frame = 1; frame <= 20; ++frame) {
        a.tracker->progressDistance = 100.0f + static_cast<float>(frame);
        runtime->RunFrame();
        // A is the first tracker and, from 101 up, also far ahead of B's 10, so front() is its
        // distance. The value changes each frame and matches only if this frame ranked.
        if (ranking.Distances().front() == a.tracker->progressDistance) passes.push_back(frame);
    }
    ASSERT_EQ(passes.size(), 4u);
    for (size_t i = 1; i < passes.size(); ++i) EXPECT_EQ(passes[i] - passes[i - 1], 5);
}

TEST_F(LiveRanking, FinishHandsOverTheCurrentPositionAndFreezesTheTable) {
    Rank& ranking = Ranking(3);
    Racer a = Car("A", true);
    Racer b = Car("B", false);
    runtime->RunFrame();
    b.tracker->racerName = "B";
    // The player passes B and finishes before any ranking pass has seen it.
    EXPECT_EQ(ranking.rank, 0);
    a.tracker->progressDistance = 90;
    b.tracker->progressDistance = 80;
    // rank was 0 until here, so the 1 must come from GameOver() ranking 90 against 80 itself
    // before it hands the place on.
    ranking.GameOver();
    EXPECT_EQ(ranking.rank, 1);
    EXPECT_EQ(gameOver->playerRankGameOver->text, "1");

    const std::vector<std::string> frozen = Rows();
    // 200 would put B ahead of A's 90, and ten frames span two ranking passes, so a table still
    // live would change.
    b.tracker->progressDistance = 200;
    runtime->RunFrames(10);
    EXPECT_EQ(Rows(), frozen);
    EXPECT_EQ(ranking.rank, 1);
}

TEST_F(LiveRanking, FewerRowsThanRacersWritesTheRowsThereAreOnce) {
    engine::Log::Capture log;
    Rank& ranking = Ranking(2);
    Racer a = Car("A", true);
    Racer b = Car("B", false);
    Racer c = Car("C", false);
    runtime->RunFrame();
    c.tracker->progressDistance = 50;
    runtime->RunFrames(10);
    EXPECT_EQ(ranking.rankText[0]->text.substr(0, 5), "  1  ");
    EXPECT_EQ(ranking.rank, 2);
    size_t warnings = 0;
    for (const auto& entry : log.Entries())
        if (entry.message.find("ranking rows") != std::string::npos) ++warnings;
    // Two passes ran in those ten frames with a row too few, yet the warning is logged once.
    EXPECT_EQ(warnings, 1u);
}

TEST_F(LiveRanking, RacerNamesAreHandedOutOnceThenGenerated) {
    Rank& ranking = Ranking();
    const size_t authored = ranking.RemainingNames().size();
    EXPECT_GE(authored, 8u);  // the game's own list, enough for every opponent
    std::vector<std::string> names;
    for (size_t i = 0; i < authored + 2; ++i) names.push_back(ranking.GetRacerName());
    // Sorts the listed names alone, so equal ones become neighbours for adjacent_find and the two
    // generated names stay at the end.
    std::sort(names.begin(), names.begin() + static_cast<long>(authored));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.begin() + static_cast<long>(authored)),
              names.begin() + static_cast<long>(authored));
    EXPECT_TRUE(ranking.RemainingNames().empty());
    EXPECT_EQ(names[authored], "Racer 2");
    EXPECT_EQ(names[authored + 1], "Racer 3");
}

}  // namespace
