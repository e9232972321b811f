#include <gtest/gtest.h>

#include "app/options.h"

namespace {

using camber::ParseOptions;

TEST(Options, ParsesEveryOption) {
    auto r = ParseOptions({"--headless", "--frames", "120", "--seconds=2.5", "--seed", "7", "--data-dir",
                           "/tmp/x", "--scene", "Garage"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.seconds, 2.5);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(r.options.scene, "Garage");
}

TEST(Options, BadInputNamesTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    };
    const Case cases[] = {
        {{"--fly"}, "--fly"},
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seed", "99999999999"}, "--seed"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--data-dir"}, "--data-dir"},
        {{"--headless=yes"}, "--headless"},
        {{"stray"}, "stray"},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    }
}

}  // namespace
