// The README's headless examples run as written, twice in a row, and leave nothing behind in
// the source tree: each keeps its progress in a folder of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

const std::filesystem::path SOURCE_ROOT = std::filesystem::path(CAMBER_CONTENT_DIR).parent_path();

// The README's ```sh blocks that run the game headless, with scripts/play (which installs,
// builds and runs) replaced by the built game. Runs of the game that may open a window (neither
// --headless nor --help) are left out.
std::vector<std::string> HeadlessExamples() {
    std::istringstream readme(camber_test::ReadBytes(SOURCE_ROOT / "README.md"));
    std::vector<std::string> blocks;
    std::string line, block;
    bool inside = false;
    while (std::getline(readme, line)) {
        if (!inside && line == "```sh") {
            inside = true;
            block.clear();
        } else if (inside && line == "```") {
            inside = false;
            if (block.find("--headless") != std::string::npos) blocks.push_back(block);
        } else if (inside && (line.find("scripts/play") == std::string::npos ||
                              line.find("--headless") != std::string::npos || line.find("--help") != std::string::npos)) {
            for (size_t at = line.find("scripts/play "); at != std::string::npos; at = line.find("scripts/play ", at))
                line.replace(at, 12, std::string("'") + CAMBER_BINARY_PATH + "'");
            block += line + "\n";
        }
    }
    return blocks;
}

std::set<std::string> TopLevelEntries() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SOURCE_ROOT)) names.insert(entry.path().filename());
    return names;
}

TEST(ReadmeExamples, HeadlessExamplesRunTwiceAndLeaveTheSourceTreeAlone) {
    const std::vector<std::string> blocks = HeadlessExamples();
    ASSERT_GE(blocks.size(), 2u) << "the README's headless examples were not found";
    const std::set<std::string> before = TopLevelEntries();
    camber_test::TempFolder temp;
    for (const std::string& block : blocks) {
        camber_test::WriteBytes(temp / "example.sh", "set -euo pipefail\n" + block);
        for (int run = 1; run <= 2; ++run) {
            const std::string command = "cd '" + SOURCE_ROOT.string() + "' && env -u CAMBER_DATA_DIR TMPDIR='" +
                                        temp.Path().string() + "' bash '" + (temp / "example.sh").string() + "' 2>&1";
            FILE* pipe = popen(command.c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            std::string output;
            char buffer[4096];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
            EXPECT_EQ(pclose(pipe), 0) << "run " << run << " of\n" << block << "\n" << output;
        }
    }
    EXPECT_EQ(TopLevelEntries(), before);
}

}  // namespace
