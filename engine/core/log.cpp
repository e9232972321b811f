#include "engine/core/log.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

Log::Capture* g_capture = nullptr;
LogLevel g_minimum = LogLevel::Info;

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
    if (optional > 0) {
        auto point = text.find('.');
        size_t keep = point + 1 + fixed;
        while (text.size() > keep && text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // "#.##" writes no leading zero for values below one, like "0.5" -> ".5".
    std::string_view intPart = pattern.substr(0, dot);
    if (!intPart.empty() && intPart.find('0') == std::string_view::npos) {
        if (text.rfind("0.", 0) == 0) text.erase(0, 1);
        else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
        else if (text == "0") text.clear();
    }
    if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) {
        if (!text.empty() && text[0] == '-') text.erase(0, 1);  // no "-0.0"
    }
    out += text;
}

}  // namespace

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
    if (pattern.empty() || std::isnan(number) || std::isinf(number)) AppendShortest(out, number, isFloat);
    else AppendPattern(out, number, pattern);
}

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
    if (g_capture) {
        g_capture->entries_.push_back({level, std::string(subsystem), std::string(message)});
        return;
    }
    if (level < g_minimum) return;
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", tag, static_cast<int>(subsystem.size()), subsystem.data(),
                 static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(LogLevel level) { g_minimum = level; }

Log::Capture::Capture() : previous_(g_capture) { g_capture = this; }
Log::Capture::~Capture() { g_capture = previous_; }

bool Log::Capture::Contains(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

size_t Log::Capture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace engine
