// The windowed platform, run on SDL's offscreen video driver so it needs no display: the window
// draws through the same renderer as screenshots, and focus and close events reach the game.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/platform/graphics_quality.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

class FocusProbe : public Component {
public:
    explicit FocusProbe(std::vector<std::string>* log) : log_(log) {}
    void OnApplicationPause(bool paused) override { log_->push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { log_->push_back(focused ? "focus" : "blur"); }

private:
    std::vector<std::string>* log_;
};

class WindowPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) previousDriver = driver;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The suite keeps the video system and its OpenGL library loaded from here to the end of
        // the process, as a game's one window does. Without that every test's window would load
        // and unload the driver, whose unload strands a few of the driver's own allocations
        // (reported by the leak checker as leaks of an unknown module).
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
    static void TearDownTestSuite() {
        if (previousDriver) setenv("SDL_VIDEODRIVER", previousDriver->c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

    void SetUp() override {
        PlatformOptions options;
        options.width = 160;
        options.height = 120;
        options.fpsCap = 1000;
        options.acceptInvisibleDriver = true;
        std::string error;
        if (!platform.Init(options, &error)) GTEST_SKIP() << "No window can be opened here: " << error;
    }
    void TearDown() override {
        platform.Shutdown();
        Canvas::SetScreenSize(1280, 720);
    }

    void PushWindowEvent(Uint8 which) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        SDL_PushEvent(&event);
    }

    static inline std::optional<std::string> previousDriver;
    Platform platform;
};

TEST_F(WindowPlatformTest, DrawsTheSceneAtTheDrawableSize) {
    Runtime runtime;
    SceneObject* cameraObject = runtime.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>()->backgroundColor = {0, 1, 0, 1};
    runtime.inputStep = [&] { platform.PumpEvents(); };
    runtime.renderStep = [&] { platform.Render(runtime); };
    runtime.RunFrame();
    platform.Present();

    EXPECT_EQ(platform.width(), 160);
    EXPECT_EQ(platform.height(), 120);
    FramePixels pixels;
    std::string error;
    ASSERT_TRUE(platform.CaptureFrame(runtime, 0, 0, &pixels, &error)) << error;
    EXPECT_EQ(pixels.width, 160);
    const FramePixels::Pixel p = pixels.At(80, 60);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.r, 0);
}

// With no graphics quality stored, the window draws its first frames at medium, times them,
// then draws at the level it chose and stores it; a stored level is used as it stands until the
// entry is removed.
TEST_F(WindowPlatformTest, TheFirstFramesChooseAndStoreTheGraphicsQualityWhenNoneIsStored) {
    Prefs::OpenInMemory();
    for (int stored : {-1, 0}) {
        SCOPED_TRACE(stored);
        if (stored >= 0) Prefs::SetInt(GRAPHICS_QUALITY_KEY, stored);
        else Prefs::DeleteKey(GRAPHICS_QUALITY_KEY);
        platform.Shutdown();
        PlatformOptions options;
        options.width = 160;
        options.height = 120;
        options.fpsCap = 1000;
        options.acceptInvisibleDriver = true;
        std::string error;
        ASSERT_TRUE(platform.Init(options, &error)) << error;
        EXPECT_EQ(platform.graphicsQuality(), stored >= 0 ? stored : 1);
        Runtime runtime;
        SceneObject* cameraObject = runtime.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<Camera>();
        runtime.renderStep = [&] { platform.Render(runtime); };
        for (int i = 0; i < 45; ++i) runtime.RunFrame();
        const int chosen = Prefs::GetInt(GRAPHICS_QUALITY_KEY, -1);
        if (stored >= 0) {
            EXPECT_EQ(chosen, stored);
        } else {
            EXPECT_GE(chosen, 0);
            EXPECT_LE(chosen, 2);
        }
        EXPECT_EQ(platform.graphicsQuality(), chosen);
        if (stored < 0) continue;
        // The settings' "automatic" removes the entry: the window measures and stores again.
        Prefs::DeleteKey(GRAPHICS_QUALITY_KEY);
        for (int i = 0; i < 110; ++i) runtime.RunFrame();
        const int again = Prefs::GetInt(GRAPHICS_QUALITY_KEY, -1);
        EXPECT_GE(again, 0);
        EXPECT_LE(again, 2);
        EXPECT_EQ(platform.graphicsQuality(), again);
    }
    Prefs::Close();
}

TEST_F(WindowPlatformTest, LosingFocusPausesAndRegainingResumes) {
    Runtime runtime;
    std::vector<std::string> log;
    runtime.CreateObject("Probe")->AddComponent<FocusProbe>(&log);
    Time::SetTimeScale(0.5f);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    platform.PumpEvents();
    EXPECT_TRUE(platform.Paused());
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "pause"}));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f) << "pausing leaves the game's time scale alone";

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // a repeat changes nothing
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    platform.WaitEvents(10);
    EXPECT_FALSE(platform.Paused());
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    Time::SetTimeScale(1.0f);
}

TEST_F(WindowPlatformTest, ClosingTheWindowAsksToQuit) {
    for (Uint8 close : {static_cast<Uint8>(SDL_WINDOWEVENT_CLOSE), static_cast<Uint8>(0)}) {
        platform.Shutdown();
        std::string error;
        PlatformOptions options;
        options.width = 160;
        options.height = 120;
        options.acceptInvisibleDriver = true;
        ASSERT_TRUE(platform.Init(options, &error)) << error;
        EXPECT_FALSE(platform.QuitRequested());
        if (close) {
            PushWindowEvent(close);
        } else {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        platform.PumpEvents();
        EXPECT_TRUE(platform.QuitRequested());
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(WindowPlatformTest, GoesFullscreenAndBackAndAQuitRequestEndsTheLoop) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    if (!platform.SetFullscreen(true)) GTEST_SKIP() << "this video driver has no fullscreen: " << SDL_GetError();
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_TRUE(platform.SetFullscreen(false));
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);

    EXPECT_FALSE(platform.QuitRequested());
    platform.RequestQuit();
    EXPECT_TRUE(platform.QuitRequested());
}

TEST(HeadlessPlatform, FullscreenChangesNothingAndAQuitRequestHolds) {
    Platform platform;
    PlatformOptions options;
    options.headless = true;
    std::string error;
    ASSERT_TRUE(platform.Init(options, &error)) << error;
    EXPECT_TRUE(platform.SetFullscreen(true));
    EXPECT_EQ(platform.width(), 1280);
    platform.RequestQuit();
    EXPECT_TRUE(platform.QuitRequested());
    platform.Shutdown();
}

}  // namespace
}  // namespace engine
