#pragma once
// Runs the real camber executable as a player or a script would, and collects what it printed.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace camber_test {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// arguments are appended to the executable's path as they stand (quote paths yourself); a
// non-empty environment ("env -u X Y=1") is put in front of it.
inline RunResult RunCamber(const std::string& arguments, const std::string& environment = "") {
    std::string command = environment + (environment.empty() ? "'" : " '") + CAMBER_BINARY_PATH + "' " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace camber_test
