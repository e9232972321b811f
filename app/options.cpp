#include "app/options.h"

#include <charconv>
#include <cmath>

namespace camber {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const char* UsageText() {
    return "usage: camber [--headless] [--frames N] [--seconds S] [--seed N] [--data-dir DIR]\n"
           "              [--scene NAME|INDEX] [--help] [--version]";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    auto fail = [&](const std::string& message) {
        result.error = message;
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) { out = *inlineValue; return true; }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        auto flag = [&](bool& target) -> bool {
            if (inlineValue) return false;
            target = true;
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            if (!flag(o.help)) return fail("option --help takes no value");
        } else if (arg == "--version") {
            if (!flag(o.version)) return fail("option --version takes no value");
        } else if (arg == "--headless") {
            if (!flag(o.headless)) return fail("option --headless takes no value");
        } else if (arg == "--frames") {
            int64_t n = 0;
            if (!value(v)) return fail("option --frames needs a number of frames");
            if (!ParseNumber(v, n) || n < 0) return fail("option --frames: '" + v + "' is not a whole number of frames");
            o.frames = n;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v)) return fail("option --seconds needs a number of seconds");
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) return fail("option --seconds: '" + v + "' is not a number of seconds");
            o.seconds = s;
        } else if (arg == "--seed") {
            uint32_t n = 0;
            if (!value(v)) return fail("option --seed needs a number");
            if (!ParseNumber(v, n)) return fail("option --seed: '" + v + "' is not a whole number from 0 to 4294967295");
            o.seed = n;
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return fail("option --data-dir needs a folder");
            o.dataDir = std::filesystem::path(v);
        } else if (arg == "--scene") {
            if (!value(v) || v.empty()) return fail("option --scene needs a scene name or build index");
            o.scene = v;
        } else {
            return fail("unknown option '" + args[i] + "'");
        }
    }
    return result;
}

}  // namespace camber
