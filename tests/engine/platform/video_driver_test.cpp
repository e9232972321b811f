// A window wanted on a video driver that shows nothing is refused, so the game never runs unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/frame_pacing.h"
#include "engine/platform/platform.h"
#include "engine/platform/video_driver.h"

namespace engine {
namespace {

TEST(VideoDriver, OnlyDriversThatShowNothingAreRefused) {
    struct Case {
        const char* driver;
        bool shows;
    };
    const Case cases[] = {
        {"x11", true},      {"wayland", true}, {"KMSDRM", true}, {"offscreen", false},
        {"OFFSCREEN", false}, {"dummy", false},  {"evdev", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(VideoDriverShowsWindows(c.driver), c.shows) << c.driver;

    const std::string stale = NoWindowDriverMessage("offscreen", nullptr, ":97");
    EXPECT_NE(stale.find("'offscreen'"), std::string::npos) << stale;
    EXPECT_NE(stale.find("DISPLAY is :97, but no X server"), std::string::npos) << stale;
    const std::string asked = NoWindowDriverMessage("dummy", "dummy", ":0");
    EXPECT_NE(asked.find("SDL_VIDEODRIVER is dummy"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("X server"), std::string::npos) << asked;
    EXPECT_EQ(NoWindowDriverMessage("dummy", nullptr, nullptr).find('('), std::string::npos);
}

// SDL's offscreen driver stands in for the fallback SDL makes when DISPLAY has no server behind it.
TEST(VideoDriver, APlatformOnTheOffscreenDriverOpensNoWindow) {
    std::optional<std::string> previous;
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) previous = driver;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Platform platform;
    PlatformOptions options;
    options.width = 64;
    options.height = 64;
    std::string error;
    EXPECT_FALSE(platform.Init(options, &error));
    EXPECT_FALSE(platform.initialized());
    EXPECT_NE(error.find("'offscreen' video driver"), std::string::npos) << error;
    if (previous) setenv("SDL_VIDEODRIVER", previous->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}

TEST(FramePacing, TheCapFollowsThePlayerThenTheDisplayAndDropsWhilePaused) {
    struct Case {
        int requested, refreshHz;
        bool paused;
        int cap;
    };
    const Case cases[] = {
        {0, 60, false, 60},     // the display's rate
        {0, 144, false, 144},
        {0, 0, false, FALLBACK_REFRESH_HZ},  // a display that does not say
        {30, 144, false, 30},   // the player's cap wins, lower
        {240, 60, false, 240},  // or higher
        {0, 144, true, PAUSED_FPS},
        {2, 60, true, 2},       // a cap below the paused rate stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFrameCap(c.requested, c.refreshHz, c.paused), c.cap)
            << c.requested << " " << c.refreshHz << " " << c.paused;
    EXPECT_LE(PAUSED_FPS, 5);
}

}  // namespace
}  // namespace engine
