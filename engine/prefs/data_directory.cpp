#include "engine/prefs/data_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {
constexpr const char* LOG = "prefs";

// An environment variable that is set and not empty.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::filesystem::path HomeDirectory() {
    if (auto home = Env("HOME")) return *home;
    // No HOME (a service account, a stripped environment): ask the user database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && *result->pw_dir != '\0') {
        return result->pw_dir;
    }
    Log::Error(LOG, "Cannot find the home folder; keeping data in the working folder");
    return std::filesystem::current_path();
}

std::filesystem::path MakeAbsolute(const std::filesystem::path& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute;
}

// Creates the folder, readable by this user only (the player's progress and log are nobody
// else's business); folders above it get the usual mode. A folder that is already there is
// left as it is.
bool CreatePrivateFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code code;
    if (std::filesystem::is_directory(folder, code)) return true;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), code);
    if (code) {
        error = code.message();
        return false;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && !(errno == EEXIST && std::filesystem::is_directory(folder, code))) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::filesystem::path DataDirectory::Resolve(std::optional<std::filesystem::path> fromCommandLine) {
    std::filesystem::path folder;
    std::string error;
    if (fromCommandLine && !fromCommandLine->empty()) {
        folder = MakeAbsolute(*fromCommandLine);
    } else if (auto fromEnv = Env("CAMBER_DATA_DIR")) {
        folder = MakeAbsolute(*fromEnv);
    } else if (auto xdg = Env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
        folder = std::filesystem::path(*xdg) / "camber";
    } else {
        folder = HomeDirectory() / ".local" / "share" / "camber";
    }
    if (!CreatePrivateFolder(folder, error)) {
        Log::ErrorFormat(LOG, "Cannot create the data folder {0}: {1}", folder.string(), error);
    }
    return folder;
}

}  // namespace engine
