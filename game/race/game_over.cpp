/*
 * Settles a finished race: GameOverF pays the reward, stores the progress and fills in the
 * results, and DoubleReward can pay the same amount once more. Each has its own flag, so a
 * repeated report to either pays nothing. The result must be stored before the next-level button
 * is set, because the button reads a preference that storing may just have written.
 */
#include "game/race/game_over.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/content/scene_manager.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/analytics.h"
#include "engine/prefs/prefs.h"
#include "game/ads/rate_us_timer.h"
#include "game/audio/race_sounds.h"
#include "game/data/player_money_new.h"
#include "game/race/racer_laps.h"

ENGINE_COMPONENT(GameOver);

namespace {
constexpr const char* LOG = "race";
constexpr const char* NEW_LEVEL_KEY = "NewLevel";

std::string FirstPlayKey(int32_t level) { return "FirstPlay" + std::to_string(level); }
std::string TrophyKey(int32_t level) { return "Trophy" + std::to_string(level); }
std::string OpenLevelKey(int32_t level) { return "OpenLevel" + std::to_string(level); }
}  // namespace

GameOver::~GameOver() = default;

int32_t GameOver::RewardFor(int32_t rank) const {
    // PAID_PLACES is 4, so first place earns 4 times rewardAmount, fourth earns it once, and fifth
    // or later gets 0. Working in 64 bits keeps the product from overflowing before it is clamped
    // to the int32_t range.
    const int64_t steps = std::max<int64_t>(0, PAID_PLACES + 1 - static_cast<int64_t>(rank));
    const int64_t reward = steps * static_cast<int64_t>(rewardAmount);
    return static_cast<int32_t>(std::clamp<int64_t>(reward, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void GameOver::AddMoney(int32_t money) { PlayerMoneyNew::AddToStoredMoney(money); }

int32_t GameOver::StoreRaceResult(int32_t rank) {
    // Every preference write of a finish is made here, in this order, and committed together:
    // a crash or a full disk leaves the money, the unlock chain and the trophy all as they were
    // before the race or all as after it.
    engine::PrefsTransaction change;
    const int32_t reward = RewardFor(rank);
    AddMoney(reward);

    // The first three levels finished for the first time, in any order, open level buttons 1, 2
    // and 3 of the level select in turn.
    if (engine::Prefs::GetInt(FirstPlayKey(numLevel), 0) == 0) {
        const int32_t finished = engine::Prefs::GetInt(NEW_LEVEL_KEY, 0);
        // NEW_LEVEL_KEY holds a count of first-time finishes, not a level number: if level 3 is
        // the first one finished, the count is 0 and button 1 opens. From the fourth finish on,
        // only the count and the level's own mark change.
        if (finished >= 0 && finished <= 2) engine::Prefs::SetInt(OpenLevelKey(finished + 1), 1);
        engine::Prefs::SetInt(NEW_LEVEL_KEY, finished + 1);
        // With this mark set, replaying the level no longer advances the count.
        engine::Prefs::SetInt(FirstPlayKey(numLevel), 1);
    }

    // Best trophy: 3 for first place, 2 second, 1 third; only ever raised.
    const int32_t trophy = PAID_PLACES - rank;
    // First place gives 3 and replaces a stored 0, 1 or 2. Fourth gives 0, which cannot beat the
    // default of 0, and later places go negative and are rejected.
    if (trophy >= 0 && trophy <= BEST_TROPHY && engine::Prefs::GetInt(TrophyKey(numLevel), 0) < trophy)
        engine::Prefs::SetInt(TrophyKey(numLevel), trophy);
    return reward;
}

void GameOver::GameOverF(int32_t rank) {
    if (racePaid_) {
        engine::Log::Warning(LOG, "The race end was reported twice; it is paid once");
        return;
    }
    // Set before any payment, so that a second report is turned away even if it arrives while this
    // one is still being handled.
    racePaid_ = true;
    // Rank 0 would otherwise earn five steps in RewardFor, one more than first place.
    if (rank < 1) rank = 1;  // there is no place before the first
    RaceSounds::Play(RaceSounds::FinishMoment(rank));

    if (playerRankGameOver) playerRankGameOver->text = std::to_string(rank);
    engine::Analytics::CustomEvent(engine::SceneManager::GetActiveScene().name + " - " + std::to_string(rank) +
                                   " place");

    const int32_t reward = StoreRaceResult(rank);
    if (playerRewardedText) playerRewardedText->text = std::to_string(reward);

    RateUsTimer* timer = RateUsTimer::Instance();
    if (rateUs && rateUs->enabled() && timer && timer->ready) rateUs->ShowDialog();

    ShowTrophy(rank);
    ShowTimes();
    // A key that was never written reads as 0, which keeps the button hidden.
    if (nextLevelButton) nextLevelButton->SetActive(engine::Prefs::GetInt(OpenLevelKey(numLevel + 1), 0) == 1);
}

void GameOver::ShowTrophy(int32_t rank) {
    for (const auto& image : trImages) {
        if (!image) continue;
        if (rank >= PAID_PLACES) {
            // No trophy from fourth place on.
            image->gameObject().SetActive(false);
            continue;
        }
        const size_t sprite = static_cast<size_t>(BEST_TROPHY - rank);  // 1st -> [2], 2nd -> [1], 3rd -> [0]
        // A list with too few pictures leaves the image's current sprite in place, and the flag
        // limits the warning to one however many images are affected.
        if (sprite < trSprites.size()) {
            image->sprite = trSprites[sprite];
        } else if (!spritesReported_) {
            spritesReported_ = true;
            engine::Log::WarningFormat(LOG, "{0} has no trophy picture {1}", name(), static_cast<int>(sprite));
        }
    }
}

std::string GameOver::FormatRaceTime(double seconds) {
    // Written as a negated test so that NaN, which fails every comparison, becomes zero along with
    // negative times.
    if (!(seconds > 0.0)) seconds = 0.0;
    // Rounding to whole hundredths before splitting lets the carry reach the minutes: 59.996 s
    // becomes 6000 and reads 1:00.00, not 0:60.00.
    const long long hundredths = std::llround(seconds * 100.0);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, (hundredths / 100) % 60,
                  hundredths % 100);
    return text;
}

void GameOver::ShowTimes() {
    const RacerLaps* player = nullptr;
    for (RacerLaps* laps : gameObject().scene().FindObjectsOfType<RacerLaps>(true))
        if (laps->IsPlayer()) player = laps;
    // Without a player both texts keep what they had; a player with no finished lap gets a race
    // time of 0:00.00.
    if (!player) return;
    const std::vector<double>& ends = player->LapEndTimes();
    if (raceTimeText) raceTimeText->text = FormatRaceTime(ends.empty() ? 0.0 : ends.back());
    if (lapTimesText) {
        std::string lines;
        double previous = 0.0;
        for (size_t i = 0; i < ends.size(); ++i) {
            if (i) lines += '\n';
            // The end times run on from lap to lap, so each lap is the difference from the one
            // before: ends at 61.5 and 120 s read 1:01.50 and 0:58.50.
            lines += "Lap " + std::to_string(i + 1) + "  " + FormatRaceTime(ends[i] - previous);
            previous = ends[i];
        }
        lapTimesText->text = lines;
    }
}

void GameOver::DoubleReward(int32_t rank) {
    if (doublePaid_) {
        engine::Log::Warning(LOG, "The double reward was reported twice; it is paid once");
        return;
    }
    doublePaid_ = true;
    if (rank < 1) rank = 1;
    engine::Analytics::CustomEvent("Get Double Reward");
    const int32_t reward = RewardFor(rank);
    // Shows the doubled total while only one more share is added below: a reward of 200 reads 400
    // and adds 200, relying on GameOverF for the first share. The 64-bit product cannot overflow.
    if (playerRewardedText) playerRewardedText->text = std::to_string(static_cast<int64_t>(reward) * 2);
    AddMoney(reward);
    if (rewardedButton) rewardedButton->SetActive(false);
}
