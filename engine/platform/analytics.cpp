#include "engine/platform/analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/json/json.h"

namespace engine {
namespace {
constexpr const char* LOG = "platform";

struct State {
    std::filesystem::path file;          // empty until a folder is set
    std::vector<std::string> waiting;    // lines sent before the folder was known
};

State& S() {
    static State state;
    return state;
}

const ProcessState::Registration relaunch{[] { S() = State(); }};

// The record of one line; the writer below produces the same members in the same order.
struct EventLine {
    std::string time;
    std::string event;
    template <class F> void Fields(F&& f) {
        f("time", time);
        f("event", event);
    }
};

// True when the file exists, is not empty and its last byte is not a line end: the last write
// was cut short (a crash), and the next line must not be glued to the torn one.
bool EndsInsideALine(const std::filesystem::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    bool torn = false;
    if (std::fseek(in, -1, SEEK_END) == 0) torn = std::fgetc(in) != '\n';
    std::fclose(in);
    return torn;
}

bool AppendLine(const std::filesystem::path& file, const std::string& text) {
    const std::string line = EndsInsideALine(file) ? "\n" + text : text;
    std::FILE* out = std::fopen(file.c_str(), "ab");
    if (!out) {
        Log::ErrorFormat(LOG, "Cannot open {0} for writing", file.string());
        return false;
    }
    bool ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    ok = std::fflush(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) Log::ErrorFormat(LOG, "Cannot write to {0}", file.string());
    return ok;
}

}  // namespace

void Analytics::SetDataDirectory(const std::filesystem::path& directory) {
    S().file = directory / FILE_NAME;
    std::vector<std::string> waiting = std::move(S().waiting);
    S().waiting.clear();
    for (const std::string& line : waiting) AppendLine(S().file, line);
}


std::string Analytics::UtcTimestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

void Analytics::CustomEvent(std::string_view name) {
    if (name.empty()) {
        Log::Error(LOG, "Refused an event without a name");
        return;
    }
    std::string line;
    JsonWriter w(line);
    w.StartObject();
    w.Key("time");
    w.String(UtcTimestamp());
    w.Key("event");
    w.String(name);
    w.EndObject();
    line.push_back('\n');
    if (S().file.empty()) {
        S().waiting.push_back(std::move(line));
        return;
    }
    AppendLine(S().file, line);
}

std::vector<AnalyticsEvent> Analytics::ReadAll() {
    std::vector<AnalyticsEvent> events;
    if (S().file.empty()) return events;
    std::ifstream in(S().file, std::ios::binary);
    if (!in) return events;  // nothing sent yet
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (Json::IsBlank(line)) continue;
        JsonReadResult<EventLine> read = Json::Read<EventLine>(line);
        if (!read.ok() || !read.record) {
            Log::ErrorFormat(LOG, "Skipped line {0} of {1}: {2}", number, S().file.string(), read.error);
            continue;
        }
        events.push_back({std::move(read.record->time), std::move(read.record->event)});
    }
    return events;
}

}  // namespace engine
