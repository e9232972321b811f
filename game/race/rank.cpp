#include "game/race/rank.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <optional>

#include "engine/content/assets.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/ads/ads_manager.h"
#include "game/race/game_over.h"
#include "game/race/waypoint_progress_tracker.h"

ENGINE_COMPONENT(Rank);
ENGINE_BIND_METHOD(Rank, ShowRewardedAds);
ENGINE_BIND_METHOD(Rank, DoubleReward);
ENGINE_BIND_METHOD(Rank, HideNoVideoNote);

namespace {
constexpr const char* LOG = "race";
constexpr const char* NAMES_RESOURCE = "RacerNames";
constexpr int32_t RANKING_INTERVAL = 5;  // frames per ranking pass

// Lines split at LF, CR LF or CR; empty lines are kept, a final line break ends the last line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            pending = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending) lines.push_back(line);
    return lines;
}
}  // namespace

Rank::~Rank() = default;

void Rank::Awake() {
    // Without the resource the list stays empty (GetRacerName then makes names up).
    const std::filesystem::path file = engine::ContentRoot() / "resources" / (std::string(NAMES_RESOURCE) + ".txt");
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    if (std::optional<std::string> text = engine::Resources::LoadText(NAMES_RESOURCE)) {
        for (std::string& line : SplitLines(*text)) opponentNamesList.push_back(std::move(line));
    }
}

void Rank::Start() { StartRoutine(StartRanking()); }

engine::Routine Rank::StartRanking() {
    // Every racer is spawned on the first frame: take the trackers once it is over.
    co_await engine::Wait::EndOfFrame{};
    CollectTrackers();
}

void Rank::CollectTrackers() {
    carsTracker.clear();
    for (WaypointProgressTracker* tracker : gameObject().scene().FindObjectsOfType<WaypointProgressTracker>())
        carsTracker.emplace_back(tracker);
    const int32_t racers = static_cast<int32_t>(carsTracker.size());
    for (size_t k = 0; k < carsTracker.size(); ++k) {
        const WaypointProgressTracker& tracker = *carsTracker[k];
        WriteRow(k, tracker, false);
        if (!tracker.isPlayer) continue;
        if (k < rankText.size() && rankText[k]) rankText[k]->color = playerColorText;
        if (playerRank) playerRank->text = PlayerPositionText(static_cast<int32_t>(k) + 1, racers);
    }
}

std::string Rank::RankRow(int32_t position, const std::string& name) {
    return "  " + std::to_string(position) + "  " + name;
}

std::string Rank::PlayerPositionText(int32_t position, int32_t racers) {
    return " " + std::to_string(position) + "  / " + std::to_string(racers);
}

void Rank::WriteRow(size_t position, const WaypointProgressTracker& tracker, bool colour) {
    if (position >= rankText.size() || !rankText[position]) {
        if (!rowsReported_) {
            rowsReported_ = true;
            engine::Log::WarningFormat(LOG, "{0} has {1} ranking rows for {2} racers", name(),
                                       static_cast<int>(rankText.size()), static_cast<int>(carsTracker.size()));
        }
        return;
    }
    engine::Text& row = *rankText[position];
    // Built in the row's own text, whose storage the next pass reuses.
    char number[24];
    const char* end = std::to_chars(number, number + sizeof number, position + 1).ptr;
    row.text.assign(twoSpace).append(number, static_cast<size_t>(end - number)).append(threeSpace).append(tracker.racerName);
    if (colour) row.color = tracker.isPlayer ? playerColorText : rivalColorText;
}

std::string Rank::GetRacerName() {
    if (opponentNamesList.empty()) {
        if (generatedNames_ == 0)
            engine::Log::WarningFormat(LOG, "No racer names left in {0}: opponents get generated names", NAMES_RESOURCE);
        ++generatedNames_;
        // The player is racer 1; opponents are numbered from 2.
        return "Racer " + std::to_string(generatedNames_ + 1);
    }
    const int index = engine::Random::Range(0, static_cast<int>(opponentNamesList.size()));
    std::string picked = std::move(opponentNamesList[static_cast<size_t>(index)]);
    opponentNamesList.erase(opponentNamesList.begin() + index);
    return picked;
}

void Rank::Update() {
    if (isGameOver) return;
    const int32_t taken = cycle++;
    if (taken != RANKING_INTERVAL - 1) return;
    cycle = 0;
    RankingPass();
}

void Rank::RankingPass() {
    // A distance that is not a number (a broken route) counts as no progress, so the order
    // below stays a strict one.
    std::vector<float> distances;
    distances.reserve(carsTracker.size());
    for (const auto& tracker : carsTracker) {
        const float d = tracker ? tracker->progressDistance : 0.0f;
        distances.push_back(std::isfinite(d) ? d : 0.0f);
    }
    // Largest distance first; equal distances keep the order the trackers were found in, so
    // every racer has exactly one row.
    std::vector<size_t> order(carsTracker.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distances[a] > distances[b]; });

    dist.clear();
    const int32_t racers = static_cast<int32_t>(carsTracker.size());
    for (size_t i = 0; i < order.size(); ++i) {
        dist.push_back(distances[order[i]]);
        const WaypointProgressTracker* tracker = carsTracker[order[i]].Get();
        if (!tracker) continue;
        WriteRow(i, *tracker, true);
        if (!tracker->isPlayer) continue;
        rank = static_cast<int32_t>(i) + 1;
        if (playerRank) playerRank->text = PlayerPositionText(rank, racers);
    }
}

void Rank::GameOver() {
    if (isGameOver) return;
    // The position handed over is the one at the finish line, not one up to four frames old
    // (or none at all when the race ends before the first pass).
    if (carsTracker.empty()) CollectTrackers();
    RankingPass();
    const int32_t racers = std::max<int32_t>(1, static_cast<int32_t>(carsTracker.size()));
    if (rank < 1 || rank > racers) {
        engine::Log::WarningFormat(LOG, "The player's position {0} is outside 1..{1}; the race ends with {2}", rank,
                                   racers, std::clamp(rank, 1, racers));
        rank = std::clamp(rank, 1, racers);
    }
    isGameOver = true;
    if (gameOver) gameOver->GameOverF(rank);
}

void Rank::ShowRewardedAds() {
    AdsManager* ads = AdsManager::Instance();
    // A tap while the video is still playing (or its answer awaited) changes nothing.
    if (ads && (ads->RewardPending() || ads->ShowAdsReward(DOUBLE_REWARD_KIND))) return;
    engine::Log::Info(LOG, "No rewarded video to show for the double reward");
    if (noVideoNote) {
        noVideoNote->SetActive(true);
        CancelInvoke("HideNoVideoNote");
        Invoke("HideNoVideoNote", NO_VIDEO_NOTE_SECONDS);
    }
}

void Rank::HideNoVideoNote() {
    if (noVideoNote) noVideoNote->SetActive(false);
}

void Rank::DoubleReward() {
    if (gameOver) gameOver->DoubleReward(rank);
}
