// Where the game reads its content: an override, an installed tree beside the program, or the
// source tree it was built from.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/assets.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

TEST(ContentRoot, OverrideThenInstalledTreeThenSourceTree) {
    camber_test::TempFolder temp;
    const std::filesystem::path installed = temp / "usr/share/camber";
    std::filesystem::create_directories(installed);
    camber_test::WriteBytes(installed / "build.json", "{}");
    std::filesystem::create_directories(temp / "usr/bin");
    std::filesystem::create_directories(temp / "build/app/share/camber");  // no build.json: not content
    const std::filesystem::path installedGame = temp / "usr/bin/camber";
    const std::filesystem::path builtGame = temp / "build/app/camber";
    const std::filesystem::path source = "/src/camber/content";
    const std::filesystem::path fromBin = "../share/camber";

    EXPECT_EQ(FindContentRoot("/elsewhere", installedGame, fromBin, source), "/elsewhere");
    EXPECT_EQ(FindContentRoot("", installedGame, fromBin, source), installed);
    EXPECT_EQ(FindContentRoot(nullptr, installedGame, fromBin, source), installed);
    EXPECT_EQ(FindContentRoot(nullptr, builtGame, fromBin, source), source);
    EXPECT_EQ(FindContentRoot(nullptr, "", fromBin, source), source);
    // Another layout, such as bin/ and share/games/camber.
    EXPECT_EQ(FindContentRoot(nullptr, installedGame, "../share/games/camber", source), source);
}

TEST(ContentRoot, TheTestProgramReadsTheSourceTree) {
    // The test program lives in the build tree, where no installed content sits beside it.
    if (std::getenv("CAMBER_CONTENT_DIR")) GTEST_SKIP() << "CAMBER_CONTENT_DIR is set";
    EXPECT_EQ(ContentRoot(), std::filesystem::path(CAMBER_CONTENT_DIR));
}

}  // namespace
}  // namespace engine
