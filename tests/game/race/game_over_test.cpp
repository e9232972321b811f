/*
 * Drives the race-end screen with finishing places and checks what it pays, stores, shows and
 * reports. A finish enters either directly through GameOverF or through the rank, which works out
 * the place first; the results are then read from the preferences, the panel and the analytics
 * log. A screen pays for one race only, so tests that run several races swap in a new screen
 * between them. The doubled reward comes after the race payment, directly or through a rewarded
 * video.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/analytics.h"
#include "engine/prefs/fault_vfs.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/ads/ads_manager.h"
#include "game/data/player_money_new.h"
#include "packages/adsdk/cache_network.h"
#include "packages/adsdk/placement_network.h"
#include "race_fixture.h"
#include "support/temp_folder.h"

namespace {

using engine::Prefs;
using race_test::RaceScene;

// Adds three trophy pictures, their images and a double-reward button to a five-place race.
// Picture 0 belongs to third place and picture 2 to first.
class RaceEnd : public RaceScene {
protected:
    void SetUp() override {
        RaceScene::SetUp();
        Ranking(5);
        for (int i = 0; i < 3; ++i) {
            trophies.push_back(std::make_shared<engine::Sprite>("Trophy" + std::to_string(i), nullptr, engine::Rect{}));
            gameOver->trSprites.push_back(trophies.back());
            engine::SceneObject* image = scene().CreateObject("Trophy" + std::to_string(i), gameOverGui);
            gameOver->trImages.emplace_back(image->AddComponent<engine::Image>());
        }
        gameOver->rewardedButton = scene().CreateObject("DoubleButton", gameOverGui);
    }

    // A fresh race-end screen for another race (the screen pays once per race).
    void NextRace(int level) {
        // Texts, images and the double button are shared with the previous screen, but
        // nextLevelButton is not, so a test that needs one sets it again. The images are cleared
        // and switched on, so that a picture left from the last race cannot pass for a new result.
        engine::SceneObject* object = scene().CreateObject("NextRace");
        GameOver* next = object->AddComponent<GameOver>();
        next->numLevel = level;
        next->trSprites = gameOver->trSprites;
        next->trImages = gameOver->trImages;
        next->playerRewardedText = gameOver->playerRewardedText;
        next->rewardedButton = gameOver->rewardedButton;
        for (auto& image : next->trImages) {
            image->sprite = nullptr;
            image->gameObject().SetActive(true);
        }
        gameOver = next;
    }

    // Stored as 4 minus the place for the first three: 3 for a win, 1 for third, 0 when there is
    // none.
    int Trophy(int level) { return Prefs::GetInt("Trophy" + std::to_string(level), 0); }

    std::vector<std::shared_ptr<engine::Sprite>> trophies;
};

// Each row builds on the stored state left by the one before, so their order matters. The pay is
// (5 - place) * 5000: second place turns 1000 into 16000, a win then makes 36000. Unlocks follow
// the count of distinct levels finished, not the level's number: finishing level 2 as the second
// new one opens OpenLevel2.
TEST_F(RaceEnd, RewardTrophyAndUnlockTable) {
    Prefs::SetInt("Money", 1000);
    struct Race {
        int level, place;
        int money;            // money after the race
        int newLevel;         // "NewLevel" after it
        const char* opened;   // the level entry opened by it, or nullptr
        int trophy;           // "Trophy{level}" after it
        int sprite;           // trophy picture shown, -1 hidden
    };
    const Race races[] = {
        {0, 2, 16000, 1, "OpenLevel1", 2, 1},   // first level ever finished, second place
        {0, 1, 36000, 1, nullptr, 3, 2},        // again, first: nothing opens, the trophy rises
        {0, 3, 46000, 1, nullptr, 3, 0},        // third: the best trophy stays
        {2, 4, 51000, 2, "OpenLevel2", 0, -1},  // fourth place: no trophy, but a first completion
        {1, 5, 51000, 3, "OpenLevel3", 0, -1},  // fifth place pays nothing
        {3, 1, 71000, 4, nullptr, 3, 2},        // a fourth distinct level opens nothing more
    };
    bool first = true;
    for (const Race& r : races) {
        if (!first) NextRace(r.level);
        else gameOver->numLevel = r.level;
        first = false;
        // Taken before the finish, so that entries this race should not open can be checked as
        // unchanged, including those opened by earlier rows.
        const int before[3] = {Prefs::GetInt("OpenLevel1"), Prefs::GetInt("OpenLevel2"), Prefs::GetInt("OpenLevel3")};
        gameOver->GameOverF(r.place);
        SCOPED_TRACE("level " + std::to_string(r.level) + " place " + std::to_string(r.place));
        EXPECT_EQ(PlayerMoneyNew::GetMoney(), r.money);
        EXPECT_EQ(gameOver->playerRewardedText->text, std::to_string(std::max(0, 5 - r.place) * 5000));
        EXPECT_EQ(Prefs::GetInt("NewLevel"), r.newLevel);
        EXPECT_EQ(Prefs::GetInt("FirstPlay" + std::to_string(r.level)), 1);
        for (int i = 1; i <= 3; ++i) {
            const std::string key = "OpenLevel" + std::to_string(i);
            const bool opened = r.opened && key == r.opened;
            EXPECT_EQ(Prefs::GetInt(key), opened ? 1 : before[i - 1]) << key;
        }
        EXPECT_EQ(Trophy(r.level), r.trophy);
        for (const auto& image : gameOver->trImages) {
            EXPECT_EQ(image->gameObject().activeSelf(), r.sprite >= 0);
            if (r.sprite >= 0) EXPECT_EQ(image->sprite, trophies[static_cast<size_t>(r.sprite)]);
        }
    }
    EXPECT_EQ(Prefs::GetInt("OpenLevel4"), 0);
    EXPECT_FALSE(Prefs::HasKey("Trophy4"));
}

// Second place pays 3 * 5000 = 15000 and doubling adds the same again. Both calls are repeated to
// show that neither pays twice; the button is hidden after the first doubling.
TEST_F(RaceEnd, RaceAndDoubleRewardArePaidOnceEach) {
    Prefs::SetInt("Money", 0);
    gameOver->GameOverF(2);
    gameOver->GameOverF(2);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 15000);
    gameOver->DoubleReward(2);
    EXPECT_EQ(gameOver->playerRewardedText->text, "30000");
    EXPECT_FALSE(gameOver->rewardedButton->activeSelf());
    gameOver->DoubleReward(2);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 30000);
}

TEST_F(RaceEnd, AFinishIsStoredWhollyOrNotAtAll) {
    // The money, the unlock chain and the trophy of one finish go to the disk together: whenever
    // the disk fills up during the finish, a relaunch finds all of them as before the race or all
    // of them as after it.
    for (int writesBeforeTheDiskFills = 0; writesBeforeTheDiskFills <= 8; ++writesBeforeTheDiskFills) {
        SCOPED_TRACE("writes before the disk fills: " + std::to_string(writesBeforeTheDiskFills));
        camber_test::TempFolder folder;
        const auto file = folder.Path() / Prefs::FILE_NAME;
        // The store is closed and reopened on a file through the fault layer. The starting money
        // is written before the failure count is set, so it is on the disk in every pass.
        engine::FaultVfs::Register();
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(file, engine::FaultVfs::NAME));
        Prefs::SetInt("Money", 1000);
        engine::FaultVfs::FailWritesAfter(writesBeforeTheDiskFills);
        gameOver->GameOverF(1);
        // Space is freed before closing, then the file is reopened without the fault layer. What
        // is read next comes from the disk and not from values held in memory.
        engine::FaultVfs::FreeDisk();
        Prefs::Close();

        ASSERT_TRUE(Prefs::Open(file));
        // A win pays 20000 on top of 1000, so 21000 marks a stored finish. Either outcome is
        // accepted at each write count; what must hold is that the other keys agree with the
        // money.
        const bool stored = Prefs::GetInt("Money") == 21000;
        if (!stored) EXPECT_EQ(Prefs::GetInt("Money"), 1000);
        EXPECT_EQ(Prefs::GetInt("FirstPlay0"), stored ? 1 : 0);
        EXPECT_EQ(Prefs::GetInt("NewLevel"), stored ? 1 : 0);
        EXPECT_EQ(Prefs::GetInt("OpenLevel1"), stored ? 1 : 0);
        EXPECT_EQ(Trophy(0), stored ? 3 : 0);
        // The file is closed before its temporary folder goes out of scope. The in-memory store
        // lets the next pass start without keys from this one, and NextRace supplies a screen that
        // has not paid yet.
        Prefs::Close();
        Prefs::OpenInMemory();
        NextRace(0);
    }
}

// Finishing level 0 opens level 1 within the same call, so the button must be decided after the
// unlock is stored.
TEST_F(RaceEnd, NextLevelButtonOnlyWhenThatLevelIsOpen) {
    gameOver->nextLevelButton = scene().CreateObject("NextLevel", gameOverGui);
    gameOver->numLevel = 0;
    gameOver->GameOverF(3);  // the first level finished opens level 1
    EXPECT_TRUE(gameOver->nextLevelButton->activeSelf());

    // Level 3 is the last one: no next level.
    NextRace(3);
    gameOver->nextLevelButton = scene().CreateObject("NextLevel3", gameOverGui);
    gameOver->GameOverF(1);
    EXPECT_FALSE(gameOver->nextLevelButton->activeSelf());
}

// The reward alone, four times the largest int, overflows before it is added to the balance, so
// both the product and the sum have to stop at the limit.
TEST_F(RaceEnd, MoneySaturatesInsteadOfWrapping) {
    Prefs::SetInt("Money", std::numeric_limits<int32_t>::max() - 100);
    gameOver->rewardAmount = std::numeric_limits<int32_t>::max();
    gameOver->GameOverF(1);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), std::numeric_limits<int32_t>::max());
}

TEST_F(RaceEnd, PlayerFinishingBeforeAnyRankingPassGetsARealPlace) {
    Racer player = Car("Player", true);
    Racer opponent = Car("Opponent", false);
    runtime->RunFrame();
    // Set after the frame, so no ranking pass has seen this lead. The rank must work out the place
    // inside GameOver; the player is then second, for 15000 and trophy 2.
    opponent.tracker->progressDistance = 50;  // ahead, not yet ranked
    Prefs::SetInt("Money", 0);
    rank->GameOver();
    EXPECT_EQ(rank->rank, 2);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 15000);
    EXPECT_EQ(Trophy(0), 2);
}

// The scene name "Track" opens the first event. The order is checked too: the finish is logged
// before the double reward.
TEST_F(RaceEnd, ResultGoesToAnalyticsWithTheSceneName) {
    camber_test::TempFolder folder;
    engine::Analytics::SetDataDirectory(folder.Path());
    gameOver->GameOverF(2);
    gameOver->DoubleReward(2);
    const auto events = engine::Analytics::ReadAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "Track - 2 place");
    EXPECT_EQ(events[1].event, "Get Double Reward");
}

// Times are given in minutes, seconds and hundredths, so 65.254 s becomes 1:05.25. The total of 3
// s on the panel is the sum of both laps, counted from StartClock.
TEST_F(RaceEnd, RaceClockAndLapTimesOnThePanel) {
    EXPECT_EQ(GameOver::FormatRaceTime(65.254), "1:05.25");
    EXPECT_EQ(GameOver::FormatRaceTime(0), "0:00.00");
    gameOver->raceTimeText = scene().CreateObject("RaceTime", gameOverGui)->AddComponent<engine::Text>();
    gameOver->lapTimesText = scene().CreateObject("LapTimes", gameOverGui)->AddComponent<engine::Text>();
    Laps& laps = Lapping(2, 2);
    Racer player = Car("Player", true);
    runtime->RunFrame();
    laps.StartClock();
    // A lap closes when checkpoint 0 is passed again after checkpoint 1; the very first pass only
    // begins lap 1.
    auto pass = [&](int cp) { laps.Triggered(*laps.checkPoints[static_cast<size_t>(cp)], *player.laps); };
    pass(0);
    pass(1);
    runtime->RunFrames(60);
    pass(0);  // lap 1 after 1 s
    pass(1);
    runtime->RunFrames(120);
    pass(0);  // lap 2 after 2 s more: finished
    // Nothing here calls GameOverF: closing the second of two laps ends the race and fills the
    // panel.
    ASSERT_TRUE(gameOver->RacePaid());
    EXPECT_EQ(gameOver->raceTimeText->text, "0:03.00");
    EXPECT_EQ(gameOver->lapTimesText->text, "Lap 1  0:01.00\nLap 2  0:02.00");
}

// Ads fill every time and load without delay, and the viewer waits, so the test itself decides
// when a video ends.
adsdk::NetworkSettings Instant() {
    adsdk::NetworkSettings s;
    s.fixedFill = true;
    s.initSeconds = 0.0f;
    s.loadSeconds = 0.0f;
    s.viewer = adsdk::Viewer::Waits;
    return s;
}

TEST_F(RaceEnd, DoubleRewardVideoReachesTheRankThroughTheAdManager) {
    rank->noVideoNote = scene().CreateObject("NoVideo", gameOverGui);
    rank->noVideoNote->SetActive(false);

    // No ad manager: a note instead of a video.
    rank->ShowRewardedAds();
    EXPECT_TRUE(rank->noVideoNote->activeSelf());
    // At 60 frames a second this is 2.5 s, long enough for the note to go away by itself.
    runtime->RunFrames(150);
    EXPECT_FALSE(rank->noVideoNote->activeSelf());

    adsdk::PlacementNetwork::Configure(Instant());
    adsdk::CacheNetwork::Configure(Instant());
    engine::SceneObject* holder = scene().CreateObject("AdsManager");
    // Inactive until the ids are set, so the manager does not start without them.
    holder->SetActive(false);
    auto* ads = holder->AddComponent<AdsManager>();
    ads->placementGameId = "1234567";
    ads->placementRewardedZone = "rewardedVideo";
    ads->placementDefaultZone = "video";
    holder->SetActive(true);
    ads->Init(true);
    // Gives the networks a few frames to initialise and load before a video is asked for.
    runtime->RunFrames(5);

    Prefs::SetInt("Money", 0);
    Racer player = Car("Player", true);
    runtime->RunFrame();
    rank->GameOver();
    ASSERT_EQ(PlayerMoneyNew::GetMoney(), 20000);
    rank->ShowRewardedAds();
    // Must not earn a second reward: the win pays 20000 and one doubling makes 40000, while two
    // would make 60000.
    rank->ShowRewardedAds();  // a second tap while the video plays
    ASSERT_NE(adsdk::CurrentAd(), nullptr);
    adsdk::CurrentAd()->Finish();
    // The reward is checked after a few frames, leaving time for the finished video to reach the
    // rank through the manager.
    runtime->RunFrames(5);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 40000);
    EXPECT_EQ(gameOver->playerRewardedText->text, "40000");
    EXPECT_FALSE(gameOver->rewardedButton->activeSelf());
}

}  // namespace
