// Runs the parser over the public JSON parsing test suite kept next to the repository:
// every y_ file must be accepted, every n_ file rejected, and the i_ files (either answer is
// fine) must come back at all, without a crash or a stack overflow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/json/json.h"

namespace {

std::filesystem::path SuiteFolder() {
    const char* env = std::getenv("CAMBER_TESTDATA_DIR");
    std::filesystem::path base = env && *env ? env : CAMBER_TESTDATA_DIR;
    return base / "JSONTestSuite" / "test_parsing";
}

TEST(JsonTestSuite, AcceptsValidRejectsInvalidSurvivesTheRest) {
    const std::filesystem::path folder = SuiteFolder();
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "JSONTestSuite not found at " << folder.string();

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no .json files in " << folder.string();

    std::string wrong;
    int accepted = 0, rejected = 0, either = 0;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = path.filename().string();
        engine::JsonParseResult r = engine::Json::Parse(text);
        switch (name[0]) {
            case 'y':
                ++accepted;
                if (!r.ok()) wrong += "\n  " + name + " was rejected: " + r.error;
                break;
            case 'n':
                ++rejected;
                if (r.ok()) wrong += "\n  " + name + " was accepted";
                break;
            default:
                ++either;  // reaching this line is the test
                break;
        }
    }
    EXPECT_TRUE(wrong.empty()) << "files that went the wrong way:" << wrong;
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
    EXPECT_GT(either, 0);
}

}  // namespace
