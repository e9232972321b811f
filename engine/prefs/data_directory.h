#pragma once
// The folder where the game keeps what it writes (preferences, analytics).

#include <filesystem>
#include <optional>

namespace engine {

class DataDirectory {
public:
    DataDirectory() = delete;

    // In order of precedence: the command line's --data-dir, the environment's CAMBER_DATA_DIR,
    // $XDG_DATA_HOME/camber, ~/.local/share/camber. The folder is created when missing, with mode
    // 0700 (an existing folder keeps its mode). A failure is logged; opening a file in it then
    // reports its own error. Relative paths from the command line or CAMBER_DATA_DIR are made
    // absolute against the working folder.
    static std::filesystem::path Resolve(std::optional<std::filesystem::path> fromCommandLine);
};

}  // namespace engine
