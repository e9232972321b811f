#pragma once
// Analytics: named events of the game, appended as JSON lines to `analytics.jsonl` in the data
// folder, one line per event, written out before CustomEvent returns:
//   {"time":"2024-05-01T12:34:56.789Z","event":"Player Buy Car3"}
// The time is UTC. Events sent before the data folder is set are kept and written once it is.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnalyticsEvent {
    std::string time;   // UTC, ISO-8601 with milliseconds
    std::string event;
};

class Analytics {
public:
    Analytics() = delete;

    static constexpr const char* FILE_NAME = "analytics.jsonl";

    // The folder of `analytics.jsonl`; the app sets it to the data folder. Lines waiting for a
    // folder are written at once.
    static void SetDataDirectory(const std::filesystem::path& directory);

    // Appends one event. An empty name is refused (logged); a failed write is logged.
    static void CustomEvent(std::string_view name);

    // Every event of the file in order. A line that does not read as an event is skipped
    // (logged), so one torn line never hides the others.
    static std::vector<AnalyticsEvent> ReadAll();

    // The current UTC time in the form the events carry.
    static std::string UtcTimestamp();
};

}  // namespace engine
