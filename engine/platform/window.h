#pragma once
// Window: a resizable SDL window with an OpenGL 3.3 core context, HiDPI-aware (drawing happens
// at the drawable size in pixels, which is larger than the window's size in points on HiDPI
// screens).

#include <memory>
#include <string>

#include "engine/platform/screenshot.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Camber";
    int width = 1280;   // points; values below 64 are raised to 64
    int height = 720;
    bool fullscreen = false;  // fullscreen at the desktop's resolution
    bool vsync = true;
    const FramePixels* icon = nullptr;  // the window's icon (rows bottom to top); none when null or empty
};

class Window {
public:
    // Needs SDL's video subsystem started. nullptr with the reason in *error when no window or
    // no 3.3 core context can be made (no display, an old driver).
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void MakeCurrent();
    void Swap();
    // Size in points and drawable size in pixels, as they are now.
    void GetSize(int* width, int* height) const;
    void GetDrawableSize(int* width, int* height) const;
    // Fullscreen at the desktop's resolution, or back to a window; false (and logged) when the
    // window system refuses.
    bool SetFullscreen(bool fullscreen);
    bool vsync() const { return vsync_; }
    // The refresh rate of the display the window is on, in frames a second; 0 when unknown.
    int RefreshRate() const;
    uint32_t id() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool vsync_ = false;
};

}  // namespace engine
