/*
 * Turns the argument list into an Options record, stopping at the first argument it cannot accept.
 * ParseOptions walks the list by index; SplitArgument cuts an entry into a name and an optional
 * value after '=', and ApplyOption checks that value and stores it. The index is shared by
 * reference, so an option that takes its value from the next argument also moves the loop past it.
 * Errors travel back as text, and an empty text means success.
 */
#include "app/options.h"

#include "app/usage.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <optional>

namespace camber {
namespace {

// The whole text must be the number: from_chars skips no leading space and takes no '+', and the
// end check refuses leftovers, so "12x" and " 12" both fail. A value too large for T fails through
// ec.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Largest window edge accepted, in pixels; beyond it a typo is more likely than a real screen.
constexpr int MAX_WINDOW_EDGE = 16384;
constexpr int MAX_FPS_CAP = 1000;

// The extension is compared in lower case, so "shot.PNG" passes. A bare ".png" fails, because
// std::filesystem counts it as a stem without an extension.
bool HasPngExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // The inner cast matters: std::tolower is undefined for the negative values a plain char can
    // hold.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png" && !path.stem().empty();
}

// "1280x720" (or "1280X720").
bool ParseSize(const std::string& text, WindowSize& out) {
    // Only the first x splits: "1280x720x2" leaves "720x2" for the height, which ParseNumber
    // refuses.
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > MAX_WINDOW_EDGE || h > MAX_WINDOW_EDGE) return false;
    out = {w, h};
    return true;
}

// One command-line argument split into the option's name and a value given after '=', with
// the arguments after it for an option that takes its value from the next one.
struct Argument {
    std::string name;
    std::string raw;  // as typed, for messages
    std::optional<std::string> inlineValue;
    // These references point at the caller's list and loop counter, so an Argument must not
    // outlive either.
    const std::vector<std::string>& args;
    size_t& index;

    // The option's value, after '=' or the next argument; false when there is none.
    bool Value(std::string& out) {
        // An empty value after '=' still counts as given: "--seed=" yields an empty text and
        // leaves the next argument alone.
        if (inlineValue) { out = *inlineValue; return true; }
        if (index + 1 >= args.size()) return false;
        // The next argument is taken as it stands, even when it starts with a dash.
        out = args[++index];
        return true;
    }
    // Sets a flag option; false when a value was given after '='.
    bool Flag(bool& target) {
        if (inlineValue) return false;
        target = true;
        return true;
    }
};

Argument SplitArgument(const std::vector<std::string>& args, size_t& index) {
    Argument a{args[index], args[index], std::nullopt, args, index};
    // Only names with two dashes are split, and at the first '=': "--data-dir=/a=b" gives the
    // value "/a=b", while "-h=1" stays whole and matches no option here.
    if (a.name.rfind("--", 0) == 0) {
        auto eq = a.name.find('=');
        if (eq != std::string::npos) {
            a.inlineValue = a.name.substr(eq + 1);
            a.name = a.name.substr(0, eq);
        }
    }
    return a;
}

// Applies one documented option to the options; returns the error, or an empty text.
std::string ApplyOption(Argument& in, Options& o) {
    const std::string& arg = in.name;
    std::string v;
    if (arg == "--help" || arg == "-h") {
        if (!in.Flag(o.help)) return "option --help takes no value";
    } else if (arg == "--version") {
        if (!in.Flag(o.version)) return "option --version takes no value";
    } else if (arg == "--headless") {
        if (!in.Flag(o.headless)) return "option --headless takes no value";
    } else if (arg == "--frames") {
        int64_t n = 0;
        if (!in.Value(v)) return "option --frames needs a number of frames";
        // Zero is accepted: RunFrames then stops before its first frame.
        if (!ParseNumber(v, n) || n < 0) return "option --frames: '" + v + "' is not a whole number of frames";
        o.frames = n;
    } else if (arg == "--seconds") {
        double s = 0;
        if (!in.Value(v)) return "option --seconds needs a number of seconds";
        // from_chars reads "inf" and "nan" as valid doubles, so the finite check has to refuse
        // them.
        if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) return "option --seconds: '" + v + "' is not a number of seconds";
        o.seconds = s;
    } else if (arg == "--seed") {
        uint32_t n = 0;
        if (!in.Value(v)) return "option --seed needs a number";
        // The uint32_t type sets the range: "-1" and "4294967296" both fail inside ParseNumber.
        if (!ParseNumber(v, n)) return "option --seed: '" + v + "' is not a whole number from 0 to 4294967295";
        o.seed = n;
    } else if (arg == "--data-dir") {
        if (!in.Value(v) || v.empty()) return "option --data-dir needs a folder";
        o.dataDir = std::filesystem::path(v);
    } else if (arg == "--scene") {
        if (!in.Value(v) || v.empty()) return "option --scene needs a scene name or build index";
        o.scene = v;
    } else if (arg == "--script") {
        if (!in.Value(v) || v.empty()) return "option --script needs a script file";
        o.script = std::filesystem::path(v);
    } else if (arg == "--market") {
        if (!in.Value(v)) return "option --market needs GooglePlay, Amazon or AppStore";
        // The match is case-sensitive, and the text is kept as typed for CheckLaunch to turn into
        // a Market.
        if (v != "GooglePlay" && v != "Amazon" && v != "AppStore")
            return "option --market: '" + v + "' is not GooglePlay, Amazon or AppStore";
        o.market = v;
    } else if (arg == "--screenshot") {
        if (!in.Value(v) || v.empty()) return "option --screenshot needs a .png file name";
        if (!HasPngExtension(v)) return "option --screenshot: '" + v + "' is not a .png file name";
        o.screenshot = std::filesystem::path(v);
    } else if (arg == "--windowed" || arg == "--fullscreen") {
        // A throwaway target: Flag is called here just to refuse a value after '='.
        bool set = false;
        if (!in.Flag(set)) return "option " + arg + " takes no value";
        WindowMode mode = arg == "--windowed" ? WindowMode::Windowed : WindowMode::Fullscreen;
        // Repeating the same mode is fine; only the opposite one is an error.
        if (o.windowMode && *o.windowMode != mode)
            return "options --windowed and --fullscreen cannot be used together";
        o.windowMode = mode;
    } else if (arg == "--size") {
        WindowSize size;
        if (!in.Value(v)) return "option --size needs a size such as 1280x720";
        if (!ParseSize(v, size))
            return "option --size: '" + v + "' is not a size such as 1280x720 (1 to " +
                        std::to_string(MAX_WINDOW_EDGE) + " pixels each way)";
        o.size = size;
    } else if (arg == "--fps-cap") {
        int n = 0;
        if (!in.Value(v)) return "option --fps-cap needs a number of frames per second";
        // Zero is refused here; BootSystems passes 0 to the platform when the option is absent.
        if (!ParseNumber(v, n) || n < 1 || n > MAX_FPS_CAP)
            return "option --fps-cap: '" + v + "' is not a whole number of frames per second from 1 to " +
                        std::to_string(MAX_FPS_CAP);
        o.fpsCap = n;
    } else if (arg == "--autoplay") {
        if (!in.Flag(o.autoplay)) return "option --autoplay takes no value";
    } else if (arg == "--mute") {
        if (!in.Flag(o.mute)) return "option --mute takes no value";
    } else {
        // Reached when a name has an option doc but no branch above.
        return "unknown option '" + in.raw + "'";
    }
    return {};
}

}  // namespace

// A repeated value option keeps its last value. After an error the options applied so far remain
// in the result, so check ok() before using them.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        Argument in = SplitArgument(args, i);
        // Only documented options exist: --help and the manual page list every one.
        if (!FindOptionDoc(in.name)) {
            result.error = "unknown option '" + in.raw + "'";
            return result;
        }
        result.error = ApplyOption(in, result.options);
        if (!result.error.empty()) return result;
    }
    return result;
}

}  // namespace camber
