#pragma once
// Platform: the game's window, input, drawing and screenshots, or their offscreen stand-ins
// when headless. The executable makes one and plugs it into the runtime's frame:
//
//   engine::Platform platform;
//   if (!platform.Init(options, &error)) ...               // a window, or offscreen when headless
//   runtime.inputStep = [&] { platform.PumpEvents(); };
//   runtime.renderStep = [&] { platform.Render(runtime); };
//   while (!platform.QuitRequested()) {
//       if (platform.Paused()) { platform.WaitEvents(100); continue; }   // no focus: the game waits
//       runtime.RunFrame();
//       platform.Present();
//   }
//   platform.Shutdown();
//
// Headless, nothing is drawn per frame (only visibility is worked out); Screenshot draws the
// current frame offscreen with the same renderer a window uses.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/screenshot.h"

namespace engine {

class Runtime;
class GlRenderer;

struct PlatformOptions {
    bool headless = false;    // no window: an offscreen context for screenshots, no SDL events
    bool windowed = false;    // a window even when fullscreen is also asked for
    bool fullscreen = false;  // fullscreen at the desktop's resolution
    int width = 1280;         // window size in points, or the offscreen frame in pixels
    int height = 720;
    bool vsync = true;
    int fpsCap = 0;           // frames per second at most in a window; 0: the display's refresh rate
    std::string title = "Camber";
    FramePixels icon;         // the window's icon; none when empty
    // Open the "window" even on a video driver that shows none (tests run windows on SDL's
    // offscreen driver); the game never does.
    bool acceptInvisibleDriver = false;
};

class Platform {
public:
    Platform();
    ~Platform();  // Shutdown
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The platform that was initialised last and is not shut down, or nullptr.
    static Platform* Current();

    // Opens the window. False with the reason in *error, also when SDL's video driver shows no
    // window (see video_driver.h). Headless it always succeeds: the offscreen context is made at
    // the first screenshot, captured frame or renderer() call; if it cannot be made the game
    // still runs, without screenshots (logged once, with the reason).
    bool Init(const PlatformOptions& options, std::string* error);
    void Shutdown();
    bool initialized() const;
    bool headless() const;
    // Screenshots can be drawn (a context and a renderer exist; headless, this makes them).
    bool canRender() const;
    // A drawing context exists now (headless: only after the first drawing use).
    bool contextMade() const;

    // The input step: window events into engine::Input (touches, keys, controllers), focus and
    // close handling, then Input::BeginFrame(). Headless it only begins the input frame.
    void PumpEvents();
    // Handles window events for up to timeoutMs without starting an input frame; for waiting
    // while the game is paused.
    void WaitEvents(int timeoutMs);

    // The render step: the scene through its camera, the UI and the overlay into the window.
    // Headless it only updates which renderers are visible.
    void Render(Runtime& runtime);
    // Shows the drawn frame and holds to the frame cap (frame_pacing.h): while the game's time
    // scale is 0 it waits for input for up to a few frames' time.
    void Present();

    // Draws the runtime's current frame offscreen at the window's drawable size (headless: the
    // options' size) and writes it to a PNG.
    ScreenshotResult Screenshot(Runtime& runtime, const std::filesystem::path& path);
    // Draws the current frame offscreen at width x height (0: the frame size) into pixels.
    bool CaptureFrame(Runtime& runtime, int width, int height, FramePixels* pixels, std::string* error);

    bool QuitRequested() const;
    // Ends the main loop after this frame, as closing the window does.
    void RequestQuit();
    // Fullscreen at the desktop's resolution, or a window. Headless there is no window: nothing
    // changes and the call returns true. False when the window system refuses (logged).
    bool SetFullscreen(bool fullscreen);
    // True while the window has no focus (the game was sent pause and focus-lost).
    bool Paused() const;
    // The frame size in pixels (the window's drawable size, or the offscreen size).
    int width() const;
    int height() const;
    // The renderer (headless: made on the first call), or nullptr when there is no context.
    GlRenderer* renderer();

    // Draws the next frames at a graphics quality level (0..2) without storing it; the game
    // calls engine::SetGraphicsQuality (graphics_quality.h), which stores it too.
    void ApplyGraphicsQuality(int level);
    // The level drawn at now (see graphics_quality.h); -1 before any drawing context exists.
    int graphicsQuality() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
