#include "app/options.h"

#include "app/usage.h"

#include <charconv>
#include <cctype>
#include <cmath>

namespace camber {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Largest window edge accepted, in pixels; beyond it a typo is more likely than a real screen.
constexpr int MAX_WINDOW_EDGE = 16384;
constexpr int MAX_FPS_CAP = 1000;

bool HasPngExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png" && !path.stem().empty();
}

// "1280x720" (or "1280X720").
bool ParseSize(const std::string& text, WindowSize& out) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > MAX_WINDOW_EDGE || h > MAX_WINDOW_EDGE) return false;
    out = {w, h};
    return true;
}

}  // namespace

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
        // Only documented options exist: --help and the manual page list every one.
        if (!FindOptionDoc(arg)) return fail("unknown option '" + args[i] + "'");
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
        } else if (arg == "--script") {
            if (!value(v) || v.empty()) return fail("option --script needs a script file");
            o.script = std::filesystem::path(v);
        } else if (arg == "--market") {
            if (!value(v)) return fail("option --market needs GooglePlay, Amazon or AppStore");
            if (v != "GooglePlay" && v != "Amazon" && v != "AppStore")
                return fail("option --market: '" + v + "' is not GooglePlay, Amazon or AppStore");
            o.market = v;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) return fail("option --screenshot needs a .png file name");
            if (!HasPngExtension(v)) return fail("option --screenshot: '" + v + "' is not a .png file name");
            o.screenshot = std::filesystem::path(v);
        } else if (arg == "--windowed" || arg == "--fullscreen") {
            bool set = false;
            if (!flag(set)) return fail("option " + arg + " takes no value");
            WindowMode mode = arg == "--windowed" ? WindowMode::Windowed : WindowMode::Fullscreen;
            if (o.windowMode && *o.windowMode != mode)
                return fail("options --windowed and --fullscreen cannot be used together");
            o.windowMode = mode;
        } else if (arg == "--size") {
            WindowSize size;
            if (!value(v)) return fail("option --size needs a size such as 1280x720");
            if (!ParseSize(v, size))
                return fail("option --size: '" + v + "' is not a size such as 1280x720 (1 to " +
                            std::to_string(MAX_WINDOW_EDGE) + " pixels each way)");
            o.size = size;
        } else if (arg == "--fps-cap") {
            int n = 0;
            if (!value(v)) return fail("option --fps-cap needs a number of frames per second");
            if (!ParseNumber(v, n) || n < 1 || n > MAX_FPS_CAP)
                return fail("option --fps-cap: '" + v + "' is not a whole number of frames per second from 1 to " +
                            std::to_string(MAX_FPS_CAP));
            o.fpsCap = n;
        } else if (arg == "--mute") {
            if (!flag(o.mute)) return fail("option --mute takes no value");
        } else {
            return fail("unknown option '" + args[i] + "'");
        }
    }
    return result;
}

}  // namespace camber
