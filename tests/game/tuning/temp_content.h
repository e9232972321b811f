#pragma once
// A content folder of its own for one test: files written into it are what engine::Assets and
// engine::Resources read, and it is removed (and the default folder restored) afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/assets.h"

namespace camber::testing {

class TempContent {
public:
    TempContent() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("camber-content-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine::SetContentRoot(root_);
    }
    ~TempContent() {
        engine::SetContentRoot({});
        std::filesystem::remove_all(root_);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Writes content/<path>.json.
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::path file = root_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path root_;
};

}  // namespace camber::testing
