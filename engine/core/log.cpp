/*
 * Formats message text and routes each message either to the active capture or to the run's log
 * file and stderr. FormatText finds the placeholders and FormatArg::AppendTo writes the values,
 * with or without a number pattern. OpenFile carries the latest runs over from the old file, which
 * LastRuns tells apart by their mark lines. Captures, file and minimum level are shared state of
 * the whole program.
 */
#include "engine/core/log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

// The innermost living capture, not owned.
Log::Capture* g_capture = nullptr;
LogLevel g_minimum = LogLevel::Info;
std::FILE* g_file = nullptr;
size_t g_fileBytes = 0;  // written in this run

// OpenFile writes this and LastRuns searches for it, so changing it makes existing files count as
// foreign and drops their runs.
constexpr std::string_view RUN_MARK = "=== camber run ";

// The earlier runs of a log text, without the oldest ones: at most `keep` runs stay.
std::string LastRuns(const std::string& text, int keep) {
    if (keep <= 0) return {};
    std::vector<size_t> starts;
    // Only line starts are compared, so a message that quotes the mark mid-line does not count as
    // a run.
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, RUN_MARK.size(), RUN_MARK) == 0) starts.push_back(at);
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (starts.empty()) return {};  // not a log of ours: start afresh
    // With five runs and keep = 3 this is starts[2], which leaves the last three. Text before the
    // first mark is dropped in either case.
    size_t from = starts.size() > static_cast<size_t>(keep) ? starts[starts.size() - keep] : starts.front();
    std::string kept = text.substr(from);
    // A run cut off mid-line would otherwise swallow the next mark, which must begin a line to be
    // found.
    if (!kept.empty() && kept.back() != '\n') kept += '\n';
    return kept;
}

// Writes the fewest digits that read back as the same value. A float is narrowed again first, so
// 0.1f gives "0.1" and not the long digits of its double value.
void AppendShortest(std::string& out, double v, bool isFloat) {
    if (std::isnan(v)) { out += "NaN"; return; }
    if (std::isinf(v)) { out += v > 0 ? "Infinity" : "-Infinity"; return; }
    char buf[64];
    auto res = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                       : std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// Patterns of zeros and hashes around one optional point: "0", "0.0", "0.00", "#.##".
// Zeros after the point are always written, hashes only when not zero.
void AppendPattern(std::string& out, double v, std::string_view pattern) {
    auto dot = pattern.find('.');
    int fixed = 0, optional = 0;
    if (dot != std::string_view::npos) {
        for (char c : pattern.substr(dot + 1)) {
            if (c == '0') ++fixed;
            else if (c == '#') ++optional;
        }
    }
    int decimals = fixed + optional;
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
    // Trims zeros back to the fixed decimals. For "0.0#", 2.5 is first "2.50" and ends as "2.5";
    // for "#.##", 3 goes from "3.00" through "3." to "3".
    if (optional > 0) {
        auto point = text.find('.');
        size_t keep = point + 1 + fixed;
        while (text.size() > keep && text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // "#.##" writes no leading zero for values below one, like "0.5" -> ".5".
    std::string_view intPart = pattern.substr(0, dot);
    // A zero under "#.##" has become "0" by now and writes nothing at all.
    if (!intPart.empty() && intPart.find('0') == std::string_view::npos) {
        if (text.rfind("0.", 0) == 0) text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
        else if (text == "0") text.clear();
    }
    // A small negative can round to zero: -0.001 under "0.00" gives "-0.00", which becomes "0.00".
    if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) {
        if (!text.empty() && text[0] == '-') text.erase(0, 1);  // no "-0.0"
    }
    out += text;
}

}  // namespace

// Text and bools ignore the pattern. An integer without a pattern is printed exactly; with one it
// goes through double, which is exact up to 2^53.
void FormatArg::AppendTo(std::string& out, std::string_view pattern) const {
    if (const auto* s = std::get_if<std::string>(&value_)) { out += *s; return; }
    if (const auto* b = std::get_if<bool>(&value_)) { out += *b ? "True" : "False"; return; }
    double number = 0;
    bool isFloat = false;
    if (const auto* i = std::get_if<int64_t>(&value_)) {
        if (pattern.empty()) { out += std::to_string(*i); return; }
        number = static_cast<double>(*i);
    } else if (const auto* f = std::get_if<float>(&value_)) {
        number = *f;
        isFloat = true;
    } else {
        number = std::get<double>(value_);
    }
    // NaN and infinity skip the pattern, since AppendPattern works on decimal digits.
    if (pattern.empty() || std::isnan(number) || std::isinf(number)) AppendShortest(out, number, isFloat);
    else AppendPattern(out, number, pattern);
}

// Replaces {index} and {index:pattern}, with doubled braces for literal ones. A placeholder that
// cannot be filled is copied as written: with one argument, "{0} {1}" keeps its "{1}".
std::string FormatText(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c != '{') { out += c; continue; }
        auto close = format.find('}', i);
        if (close == std::string_view::npos) { out.append(format.substr(i)); break; }
        std::string_view inside = format.substr(i + 1, close - i - 1);
        std::string_view indexText = inside.substr(0, inside.find(':'));
        std::string_view pattern = inside.find(':') == std::string_view::npos ? std::string_view{} : inside.substr(inside.find(':') + 1);
        size_t index = 0;
        auto [ptr, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The whole index text must be a number, so "{0x}" and "{-1}" are left as they are.
        if (ec != std::errc() || ptr != indexText.data() + indexText.size() || indexText.empty() || index >= args.size()) {
            out.append(format.substr(i, close - i + 1));
        } else {
            args[index].AppendTo(out, pattern);
        }
        i = close;
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view subsystem, std::string_view message) {
    // A capture takes messages of every level, and nothing reaches the file or stderr meanwhile.
    if (g_capture) {
        g_capture->entries_.push_back({level, std::string(subsystem), std::string(message)});
        return;
    }
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    // The minimum level does not apply to the file. The message that crosses the limit is written
    // whole, then the notice follows once, because later messages no longer get in here.
    if (g_file && g_fileBytes < Log::RUN_BYTES) {
        int n = std::fprintf(g_file, "[%s] %.*s: %.*s\n", tag, static_cast<int>(subsystem.size()), subsystem.data(),
                             static_cast<int>(message.size()), message.data());
        if (n > 0) g_fileBytes += static_cast<size_t>(n);
        if (g_fileBytes >= Log::RUN_BYTES) std::fputs("[warning] log: the rest of this run is not kept\n", g_file);
        // Flushed per message, so a crash of the program does not lose the last lines.
        std::fflush(g_file);
    }
    if (level < g_minimum) return;
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", tag, static_cast<int>(subsystem.size()), subsystem.data(),
                 static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(LogLevel level) { g_minimum = level; }

bool Log::OpenFile(const std::string& path) {
    // Closing first flushes an earlier log, so reading the same path back finds all of it. It also
    // leaves no file open for the warnings below.
    CloseFile();
    std::string earlier;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) earlier.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Rewritten beside and renamed over, so a crash while trimming keeps the old file.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        Warning("log", "Cannot write the log file " + path);
        return false;
    }
    // One less than the limit leaves room for the run that starts now.
    std::string kept = LastRuns(earlier, KEEP_RUNS - 1);
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    kept += std::string(RUN_MARK) + stamp + " ===\n";
    bool ok = std::fwrite(kept.data(), 1, kept.size(), file) == kept.size() && std::fflush(file) == 0;
    // The open handle follows the file through the rename, so later writes land under the final
    // name. On failure the old log stays in place.
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fclose(file);
        std::remove(temporary.c_str());
        Warning("log", "Cannot write the log file " + path);
        return false;
    }
    g_file = file;
    g_fileBytes = 0;
    return true;
}

void Log::CloseFile() {
    if (g_file) std::fclose(g_file);
    // Makes a second call harmless and tells Write that there is no file.
    g_file = nullptr;
}

// Captures nest: each remembers the one before and restores it at its end, so they must end in
// reverse order.
Log::Capture::Capture() : previous_(g_capture) { g_capture = this; }
Log::Capture::~Capture() { g_capture = previous_; }

bool Log::Capture::Contains(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

// Counts exactly this level, not those above it.
size_t Log::Capture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace engine
