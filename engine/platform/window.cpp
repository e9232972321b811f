#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
constexpr const char* LOG = "platform";
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The window's own framebuffer is single-sampled: the renderer draws the 3D view into a
    // multisampled target of its own and resolves it into the window (as it does for
    // screenshots), so a change of the graphics quality changes the samples without a new window.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(64, options.width), std::max(64, options.height), flags);
    if (!window) {
        if (error) *error = std::string("Cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    if (options.icon && options.icon->width > 0 && options.icon->height > 0 &&
        options.icon->rgba.size() == static_cast<size_t>(options.icon->width) * options.icon->height * 4) {
        // SDL wants rows top to bottom; the picture's run bottom to top.
        const FramePixels& icon = *options.icon;
        if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_RGBA32)) {
            for (int y = 0; y < icon.height; ++y)
                std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                            icon.rgba.data() + static_cast<size_t>(icon.height - 1 - y) * icon.width * 4,
                            static_cast<size_t>(icon.width) * 4);
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
    }
    std::unique_ptr<Window> result(new Window());
    result->window_ = window;
    result->context_ = context;
    // Vsync paces the frames by the display; a driver that refuses it leaves the fps cap to do so.
    result->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return result;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }
void Window::Swap() { SDL_GL_SwapWindow(window_); }
void Window::GetSize(int* width, int* height) const { SDL_GetWindowSize(window_, width, height); }
void Window::GetDrawableSize(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }
int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

bool Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) return true;
    Log::Warning(LOG, std::string(fullscreen ? "Cannot go fullscreen: " : "Cannot leave fullscreen: ") + SDL_GetError());
    return false;
}

}  // namespace engine
