#pragma once
// The command line of the camber executable.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace camber {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<int64_t> frames;     // stop after this many frames
    std::optional<double> seconds;     // stop after this much game-clock time
    std::optional<uint32_t> seed;      // random seed; runs with one seed repeat exactly
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> scene;  // a scene name or a build index, as typed
};

struct ParseResult {
    Options options;
    std::string error;  // one line naming the bad option; empty when parsing succeeded
    bool ok() const { return error.empty(); }
};

ParseResult ParseOptions(const std::vector<std::string>& args);

// The usage text printed by --help and after an error line.
const char* UsageText();

}  // namespace camber
