#pragma once
// GameOver: the race-end screen. When the player finishes it shows the position, pays money by
// position, records the level's first completion (which opens the next level button of the
// level select), keeps the best trophy, reports the result to analytics and may open the rate
// prompt. A completed double-reward video pays the same amount once more.
//
// Preference entries (integers): "Money" (through the player's money), "FirstPlay{0}" and
// "Trophy{0}" with {0} = numLevel, "NewLevel", "OpenLevel1".."OpenLevel3".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/rate_us.h"

class GameOver : public engine::Component {
public:
    // Places that earn money: (PAID_PLACES + 1 - place) steps of rewardAmount.
    static constexpr int32_t PAID_PLACES = 4;
    // Trophy values stored per level: 3 first place, 2 second, 1 third, 0 none.
    static constexpr int32_t BEST_TROPHY = 3;

    int32_t numLevel = 0;
    engine::Ref<engine::SceneObject> gameOverGui;
    engine::Ref<engine::Text> playerRankGameOver;
    engine::Ref<RateUs> rateUs;
    int32_t rewardAmount = 5000;
    engine::Ref<engine::Text> playerRewardedText;
    engine::Ref<engine::SceneObject> rewardedButton;
    std::vector<std::shared_ptr<engine::Sprite>> trSprites;  // [2] first place, [1] second, [0] third
    std::vector<engine::Ref<engine::Image>> trImages;
    // The race clock and the player's lap times on the panel.
    engine::Ref<engine::Text> raceTimeText;
    engine::Ref<engine::Text> lapTimesText;
    // The results' "Next level" button: shown only when the level after this one is open.
    engine::Ref<engine::SceneObject> nextLevelButton;

    template <class F> void Fields(F&& f) {
        f("numLevel", numLevel);
        f("gameOverGui", gameOverGui);
        f("playerRankGameOver", playerRankGameOver);
        f("rateUs", rateUs);
        f("rewardAmount", rewardAmount);
        f("playerRewardedText", playerRewardedText);
        f("rewardedButton", rewardedButton);
        f("trSprites", trSprites);
        f("trImages", trImages);
        f("raceTimeText", raceTimeText);
        f("lapTimesText", lapTimesText);
        f("nextLevelButton", nextLevelButton);
    }

    GameOver() = default;
    GameOver(const GameOver&) = default;
    ~GameOver() override;

    // The player finished in position rank (1 = first). Pays once per race.
    void GameOverF(int32_t rank);
    // The double reward: the race's reward once more. Pays once per race.
    void DoubleReward(int32_t rank);
    // Adds to the stored money (held to the 32-bit range).
    void AddMoney(int32_t money);

    // Money for a position: max(0, 5 - rank) × rewardAmount, held to the 32-bit range.
    int32_t RewardFor(int32_t rank) const;

    // The preference writes of a finish, together in one place: the reward, the first
    // completion with its unlock of the next level button, the best trophy. Returns the reward.
    int32_t StoreRaceResult(int32_t rank);

    // "1:05.25": minutes, seconds and hundredths of a race-clock time.
    static std::string FormatRaceTime(double seconds);

    bool RacePaid() const { return racePaid_; }
    bool DoubleRewardPaid() const { return doublePaid_; }

private:
    void ShowTrophy(int32_t rank);
    void ShowTimes();

    bool racePaid_ = false;
    bool doublePaid_ = false;
    bool spritesReported_ = false;
};
