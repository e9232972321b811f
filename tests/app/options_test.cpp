/*
 * Feeds argument lists straight to ParseOptions, without starting the game, and checks what comes
 * back: a filled options structure, or an error that names the argument at fault. The first two
 * tests cover accepted input and check ok() before they read any option. The last runs a table of
 * refused input through one loop, so a new bad case needs only a new row.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

using camber::ParseOptions;

// Mixes the two ways to give a value, as the next argument and after an equals sign, because both
// have to end in the same field.
TEST(Options, ParsesEveryOption) {
    auto r = ParseOptions({"--headless", "--frames", "120", "--seconds=2.5", "--seed", "7", "--data-dir",
                           "/tmp/x", "--scene", "Garage"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    // 2.5 has an exact binary form, so plain equality is enough for the floating-point value.
    EXPECT_EQ(r.options.seconds, 2.5);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, std::filesystem::path("/tmp/x"));
    EXPECT_EQ(r.options.scene, "Garage");
}

TEST(Options, ParsesTheAutomationAndWindowOptions) {
    auto r = ParseOptions({"--script", "play.txt", "--market=Amazon", "--screenshot", "out/End.PNG", "--fullscreen",
                           "--size", "1280x720", "--fps-cap", "30", "--mute"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.script, std::filesystem::path("play.txt"));
    EXPECT_EQ(r.options.market, "Amazon");
    // The capital ending shows that the check for a png file ignores case.
    EXPECT_EQ(r.options.screenshot, std::filesystem::path("out/End.PNG"));
    EXPECT_EQ(r.options.windowMode, camber::WindowMode::Fullscreen);
    // The outer parentheses are needed: the preprocessor would take the comma inside the braces as
    // the start of another macro argument.
    EXPECT_EQ(r.options.size, (camber::WindowSize{1280, 720}));
    EXPECT_EQ(r.options.fpsCap, 30);
    EXPECT_TRUE(r.options.mute);

    // Repeating the same window mode is accepted; only two different modes contradict each other,
    // as in the table below. A size that was not given stays an empty optional, not a zero size.
    auto plain = ParseOptions({"--windowed", "--windowed"});
    ASSERT_TRUE(plain.ok()) << plain.error;
    EXPECT_EQ(plain.options.windowMode, camber::WindowMode::Windowed);
    EXPECT_FALSE(plain.options.mute);
    EXPECT_FALSE(plain.options.size.has_value());
}

TEST(Options, BadInputNamesTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    };
    // Some rows look valid at first: nan parses as a floating-point number, 99999999999 is beyond
    // 32 bits (at most 4294967295), and .png is an ending without a name. For the two window modes
    // the error must name the later one, which brought the conflict.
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
        {{"--script"}, "--script"},
        {{"--market", "googleplay"}, "--market"},
        {{"--market"}, "--market"},
        {{"--screenshot", "shot.jpg"}, "--screenshot"},
        {{"--screenshot", ".png"}, "--screenshot"},
        {{"--windowed", "--fullscreen"}, "--fullscreen"},
        {{"--fullscreen=1"}, "--fullscreen"},
        {{"--size", "1280"}, "--size"},
        {{"--size", "0x720"}, "--size"},
        {{"--size", "1280x-1"}, "--size"},
        {{"--size", "99999x720"}, "--size"},
        {{"--fps-cap", "0"}, "--fps-cap"},
        {{"--fps-cap", "60.5"}, "--fps-cap"},
        {{"--mute=no"}, "--mute"},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    }
}

}  // namespace
