#pragma once
// Rank: the live ranking of a race. On one frame in five it orders the racers by their progress
// along the route (largest first; equal distances by the order the trackers were found) and
// writes one row per position, the player's row in the player's colour, and the player's
// position. The player's finish freezes it (GameOver) and hands the final position, taken from a
// ranking pass at that moment, to the race-end screen. It also gives the computer-driven racers
// their names, from the "RacerNames" resource, and carries the double-reward button.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/ui/text.h"

class WaypointProgressTracker;
class GameOver;

class Rank : public engine::Component {
public:
    // Reward kind of the double race reward at the ad manager.
    static constexpr int DOUBLE_REWARD_KIND = 1;
    // Seconds the "no video" note stays up.
    static constexpr float NO_VIDEO_NOTE_SECONDS = 2.0f;

    std::vector<engine::Ref<WaypointProgressTracker>> carsTracker;
    std::vector<engine::Ref<engine::Text>> rankText;   // row 0 = first place
    engine::Ref<engine::Text> playerRank;
    engine::Color rivalColorText = engine::Color::White();
    engine::Color playerColorText = engine::Color::White();
    bool isGameOver = false;
    int32_t rank = 0;                                   // the player's position, 1 = first; 0 until computed
    engine::Ref<::GameOver> gameOver;
    engine::Ref<engine::SceneObject> wrongwayText;      // handed to the player's tracker
    // Shown for a moment when no rewarded video can be played.
    engine::Ref<engine::SceneObject> noVideoNote;

    template <class F> void Fields(F&& f) {
        f("carsTracker", carsTracker);
        f("rankText", rankText);
        f("playerRank", playerRank);
        f("rivalColorText", rivalColorText);
        f("playerColorText", playerColorText);
        f("isGameOver", isGameOver);
        f("rank", rank);
        f("gameOver", gameOver);
        f("wrongwayText", wrongwayText);
        f("noVideoNote", noVideoNote);
    }

    Rank() = default;
    Rank(const Rank&) = default;
    ~Rank() override;

    // Reads the racer names.
    void Awake() override;
    void Start() override;
    void Update() override;

    // A racer name not handed out yet, at random; when the names have run out a generated one
    // ("Racer 2", "Racer 3", ...), logged once.
    std::string GetRacerName();
    // The player has finished: a last ranking pass, then the race-end screen with the position.
    void GameOver();
    // Bound to the double-reward button.
    void ShowRewardedAds();
    // Called by the ad manager when the double-reward video completes.
    void DoubleReward();
    void HideNoVideoNote();

    // "  2  Name": two blanks, the position, two blanks, the name.
    static std::string RankRow(int32_t position, const std::string& name);
    // " 1  / 3": one blank, the position, two blanks, a slash, a blank, the number of racers.
    static std::string PlayerPositionText(int32_t position, int32_t racers);

    // Orders the racers and writes the rows now (the frame step does it on one frame in five).
    void RankingPass();
    // Takes every progress tracker of the scene, in scene order, and writes the starting rows.
    void CollectTrackers();

    const std::vector<std::string>& RemainingNames() const { return opponentNamesList; }
    const std::vector<float>& Distances() const { return dist; }

private:
    engine::Routine StartRanking();
    // Writes row `position` (from 0) when it exists; logs once when the rows run out.
    void WriteRow(size_t position, const WaypointProgressTracker& tracker, bool colour);

    std::vector<float> dist;
    int32_t cycle = 0;
    std::string oneSpace = " ";
    std::string twoSpace = "  ";
    std::string threeSpace = "  ";
    std::string backSlash = "  / ";
    std::vector<std::string> opponentNamesList;
    int32_t generatedNames_ = 0;
    bool rowsReported_ = false;
};
