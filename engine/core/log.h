#pragma once
// The engine's log. Every line carries its subsystem: one tag per engine module, package and game
// folder ("prefs", "physics", "garage", ...), kept in each file as `constexpr const char* LOG`.
// Messages use the game's index formats: "{0}" is argument 0 in its default form,
// "{0:0.0}" a number with a fixed count of decimals ("0.00" two, "0" none, "#.##" up to two).
// Lines go to stderr unless a test captures them with Log::Capture.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string subsystem;
    std::string message;
};

// One argument of a formatted message.
class FormatArg {
public:
    FormatArg(int v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(float v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(bool v) : value_(v) {}
    FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const std::string& v) : value_(v) {}
    // Writes the argument in its default form, or under a number pattern such as "0.0".
    void AppendTo(std::string& out, std::string_view pattern) const;

private:
    std::variant<int64_t, float, double, bool, std::string> value_;
};

// Replaces {N} and {N:pattern} by the arguments; "{{" and "}}" are literal braces. A placeholder
// whose index has no argument is kept as it stands, so a bad format never loses the message.
std::string FormatText(std::string_view format, const std::vector<FormatArg>& args);

class Log {
public:
    static void Write(LogLevel level, std::string_view subsystem, std::string_view message);
    static void Info(std::string_view subsystem, std::string_view message) { Write(LogLevel::Info, subsystem, message); }
    static void Warning(std::string_view subsystem, std::string_view message) { Write(LogLevel::Warning, subsystem, message); }
    static void Error(std::string_view subsystem, std::string_view message) { Write(LogLevel::Error, subsystem, message); }

    template <class... A>
    static void InfoFormat(std::string_view subsystem, std::string_view format, const A&... args) {
        Write(LogLevel::Info, subsystem, FormatText(format, {FormatArg(args)...}));
    }
    template <class... A>
    static void WarningFormat(std::string_view subsystem, std::string_view format, const A&... args) {
        Write(LogLevel::Warning, subsystem, FormatText(format, {FormatArg(args)...}));
    }
    template <class... A>
    static void ErrorFormat(std::string_view subsystem, std::string_view format, const A&... args) {
        Write(LogLevel::Error, subsystem, FormatText(format, {FormatArg(args)...}));
    }

    // Silences lines below this level on stderr (captures still see every line).
    static void SetMinimumLevel(LogLevel level);

    // From now on every line also goes to this file (whatever the minimum level). The file keeps
    // the last KEEP_RUNS runs, each opened by a line "=== camber run <UTC time> ===", and at most
    // RUN_BYTES of each run, so it stays small. False (and stderr only) when it cannot be written.
    static constexpr int KEEP_RUNS = 5;
    static constexpr size_t RUN_BYTES = 512 * 1024;
    static bool OpenFile(const std::string& path);
    static void CloseFile();

    // While a Capture lives, every line is recorded in it (and not printed). Captures nest;
    // the innermost one records.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<LogEntry>& Entries() const { return entries_; }
        // True when some line's message contains the text.
        bool Contains(std::string_view text) const;
        size_t Count(LogLevel level) const;
        void Clear() { entries_.clear(); }

    private:
        friend class Log;
        std::vector<LogEntry> entries_;
        Capture* previous_ = nullptr;
    };
};

}  // namespace engine
