#include "engine/platform/platform.h"
#include "engine/ui/input_field.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/frame_pacing.h"
#include "engine/platform/graphics_quality.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/video_driver.h"
#include "engine/platform/window.h"
#include "engine/render/gl/egl_offscreen_context.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_quality.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
constexpr const char* LOG = "platform";

Platform* currentPlatform = nullptr;

// Frames beyond this size are refused (a typo in --size should not ask for gigabytes).
constexpr int MAX_FRAME_SIZE = 16384;

// The automatic graphics quality: the window's frames FIRST..FIRST+COUNT-1 are timed at medium
// (the ones before warm up caches and uploads).
constexpr uint64_t QUALITY_MEASURE_FIRST = 10;
constexpr int QUALITY_MEASURE_COUNT = 30;
// The stored quality is read again this often (frames), so a change in the settings shows.
constexpr uint64_t QUALITY_POLL_FRAMES = 60;

// The stored graphics quality, or -1 when none is stored.
int StoredGraphicsQuality() {
    if (!Prefs::IsOpen() || !Prefs::HasKey(GRAPHICS_QUALITY_KEY)) return -1;
    return std::clamp(Prefs::GetInt(GRAPHICS_QUALITY_KEY, RenderQuality::HIGH), RenderQuality::LOW,
                      RenderQuality::HIGH);
}

}  // namespace

struct Platform::Impl {
    PlatformOptions options;
    bool initialized = false;
    bool sdlStarted = false;
    std::unique_ptr<Window> window;
    std::unique_ptr<EglOffscreenContext> offscreen;
    std::unique_ptr<GlRenderer> renderer;
    // Headless: the offscreen context is made at the first use that draws (a screenshot, a
    // captured frame, the renderer asked for), not at Init: most headless runs never draw, and the
    // context costs time and memory at launch.
    bool offscreenTried = false;
    SdlInput input;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> controllers;
    bool quit = false;
    bool focused = true;
    int width = 1280, height = 720;  // frame pixels
    int refreshHz = 0;               // the window's display; 0 when it does not say
    std::chrono::steady_clock::time_point lastPresent{};

    int qualityLevel = -1;
    bool choosingQuality = false;  // the window times its first frames to choose a level
    bool qualityStored = false;    // a level was stored when last looked at
    uint64_t windowFrames = 0;
    uint64_t measureFrom = QUALITY_MEASURE_FIRST;  // the first window frame timed
    int measuredFrames = 0;
    double measuredSeconds = 0;

    void ApplyQuality(int level) {
        qualityLevel = level;
        if (renderer) renderer->SetQuality(RenderQuality::ForLevel(level));
    }
    // With a new renderer: the stored level, else one applied before the renderer existed;
    // else medium (while the window measures; headless pictures stay at it).
    void LoadQuality() {
        const int stored = StoredGraphicsQuality();
        const int level = stored >= 0 ? stored : qualityLevel;
        qualityStored = stored >= 0;
        choosingQuality = level < 0 && window != nullptr;
        measureFrom = QUALITY_MEASURE_FIRST;
        ApplyQuality(level >= 0 ? level : RenderQuality::MEDIUM);
    }
    void PollQuality() {
        const int stored = StoredGraphicsQuality();
        if (stored < 0) {
            // The entry removed (the settings' "automatic"): the window measures again.
            if (qualityStored && window) {
                qualityStored = false;
                choosingQuality = true;
                measureFrom = windowFrames + QUALITY_MEASURE_FIRST;
                measuredFrames = 0;
                measuredSeconds = 0;
                ApplyQuality(RenderQuality::MEDIUM);
            }
            return;
        }
        qualityStored = true;
        choosingQuality = false;
        if (stored != qualityLevel) ApplyQuality(stored);
    }

    void MakeCurrent() {
        if (window) window->MakeCurrent();
        else if (offscreen) offscreen->MakeCurrent();
    }

    // Headless: makes the offscreen context and its renderer on the first call. False when there
    // is no renderer (logged once, with the reason).
    bool EnsureRenderer() {
        if (renderer) return true;
        if (!initialized || !options.headless || offscreenTried) return false;
        offscreenTried = true;
        std::string why;
        offscreen = EglOffscreenContext::Create(&why);
        if (offscreen) {
            renderer = std::make_unique<GlRenderer>();
            if (!renderer->Init(&why)) renderer.reset();
            else LoadQuality();
        }
        if (!renderer) {
            offscreen.reset();
            // Headless play goes on without pictures; only screenshots need the context.
            Log::ErrorFormat(LOG, "Screenshots are not available: {0}", why);
            unavailable = why;
        }
        return renderer != nullptr;
    }
    std::string unavailable;  // why the offscreen context could not be made

    void UpdateGeometry() {
        if (!window) return;
        SdlInput::Geometry g;
        window->GetSize(&g.windowWidth, &g.windowHeight);
        window->GetDrawableSize(&g.drawableWidth, &g.drawableHeight);
        g.drawableWidth = std::max(1, g.drawableWidth);
        g.drawableHeight = std::max(1, g.drawableHeight);
        input.SetGeometry(g);
        width = g.drawableWidth;
        height = g.drawableHeight;
        Canvas::SetScreenSize(width, height);
    }

    void SetFocus(bool hasFocus) {
        if (focused == hasFocus) return;
        focused = hasFocus;
        if (!hasFocus) input.ReleaseAll();
        // The game stops while the window is in the background, as it does when a phone's app
        // goes to the background; time scale stays as the game set it.
        if (Runtime* runtime = Runtime::Current()) {
            if (!hasFocus) {
                runtime->SendApplicationFocus(false);
                runtime->SendApplicationPause(true);
            } else {
                runtime->SendApplicationPause(false);
                runtime->SendApplicationFocus(true);
            }
        }
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: quit = true; return;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: UpdateGeometry(); break;
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                        if (window) refreshHz = window->RefreshRate();
                        break;
                    case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                    default: break;
                }
                return;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    if (controllers.count(id)) SDL_GameControllerClose(pad);  // already open
                    else controllers[id] = pad;
                }
                return;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = controllers.find(event.cdevice.which); it != controllers.end()) {
                    SDL_GameControllerClose(it->second);
                    controllers.erase(it);
                }
                input.ForgetController(event.cdevice.which);
                return;
            case SDL_TEXTINPUT:
                // Typed text goes to the input field that has the focus (a plate number).
                if (InputField* field = InputField::Focused()) field->AppendText(event.text.text);
                return;
            case SDL_KEYDOWN:
                if (InputField* field = InputField::Focused()) {
                    if (event.key.keysym.sym == SDLK_BACKSPACE) {
                        field->Backspace();
                        return;
                    }
                    if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                        field->EndEdit();
                        return;
                    }
                }
                break;
            default: break;
        }
        if (focused) input.HandleEvent(event);
    }
};

Platform::Platform() : impl_(std::make_unique<Impl>()) {}
Platform::~Platform() { Shutdown(); }

Platform* Platform::Current() { return currentPlatform; }

bool Platform::Init(const PlatformOptions& options, std::string* error) {
    if (impl_->initialized) Shutdown();
    Impl& d = *impl_;
    d.options = options;
    d.quit = false;
    d.focused = true;
    const int width = std::clamp(options.width > 0 ? options.width : 1280, 1, MAX_FRAME_SIZE);
    const int height = std::clamp(options.height > 0 ? options.height : 720, 1, MAX_FRAME_SIZE);
    std::string why;

    if (options.headless) {
        d.width = width;
        d.height = height;
        Canvas::SetScreenSize(width, height);
        d.offscreenTried = false;
        d.unavailable.clear();
        d.initialized = true;
        currentPlatform = this;
        return true;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("Cannot start the video system: ") + SDL_GetError();
        return false;
    }
    d.sdlStarted = true;
    // A window wanted on a driver that shows none would run unseen: refuse it, and say why.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !options.acceptInvisibleDriver && !VideoDriverShowsWindows(driver ? driver : "")) {
        if (error) *error = NoWindowDriverMessage(driver ? driver : "", std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        d.sdlStarted = false;
        return false;
    }
    WindowOptions windowOptions;
    windowOptions.title = options.title;
    windowOptions.width = width;
    windowOptions.height = height;
    windowOptions.fullscreen = options.fullscreen && !options.windowed;
    windowOptions.vsync = options.vsync;
    windowOptions.icon = &options.icon;
    d.window = Window::Create(windowOptions, &why);
    if (d.window) {
        d.window->MakeCurrent();
        d.renderer = std::make_unique<GlRenderer>();
        if (!d.renderer->Init(&why)) {
            d.renderer.reset();
            d.window.reset();
        }
    }
    if (!d.window) {
        if (error) *error = why;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        d.sdlStarted = false;
        return false;
    }
    d.LoadQuality();
    d.UpdateGeometry();
    d.refreshHz = d.window->RefreshRate();
    Log::InfoFormat(LOG, "Window on SDL's {0} video driver, vsync {1}, at most {2} frames a second",
                    SDL_GetCurrentVideoDriver(), d.window->vsync() ? "on" : "off",
                    WindowFrameCap(options.fpsCap, d.refreshHz, false));
    // Controllers already plugged in arrive as added events on the first pump.
    d.initialized = true;
    d.lastPresent = std::chrono::steady_clock::now();
    currentPlatform = this;
    return true;
}

void Platform::Shutdown() {
    Impl& d = *impl_;
    if (!d.initialized) return;
    d.MakeCurrent();
    d.renderer.reset();  // GL objects go while their context is current
    d.qualityLevel = -1;
    d.choosingQuality = false;
    d.qualityStored = false;
    d.windowFrames = 0;
    d.measuredFrames = 0;
    d.measuredSeconds = 0;
    for (auto& [id, pad] : d.controllers) SDL_GameControllerClose(pad);
    d.controllers.clear();
    d.window.reset();
    d.offscreen.reset();
    d.offscreenTried = false;
    if (d.sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    d.sdlStarted = false;
    d.initialized = false;
    if (currentPlatform == this) currentPlatform = nullptr;
}

bool Platform::initialized() const { return impl_->initialized; }
bool Platform::headless() const { return impl_->options.headless; }
bool Platform::canRender() const { return impl_->EnsureRenderer(); }
bool Platform::contextMade() const { return impl_->window != nullptr || impl_->offscreen != nullptr; }

void Platform::PumpEvents() {
    Impl& d = *impl_;
    if (d.window) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) d.Handle(event);
    }
    Input::BeginFrame();
}

void Platform::WaitEvents(int timeoutMs) {
    Impl& d = *impl_;
    if (!d.window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, timeoutMs)));
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::max(0, timeoutMs))) {
        d.Handle(event);
        while (SDL_PollEvent(&event)) d.Handle(event);
    }
}

void Platform::Render(Runtime& runtime) {
    Impl& d = *impl_;
    if (!d.window || !d.renderer) {
        UpdateVisibility(runtime, static_cast<float>(d.width) / static_cast<float>(d.height));
        return;
    }
    d.window->MakeCurrent();
    ++d.windowFrames;
    if (d.windowFrames % QUALITY_POLL_FRAMES == 0) d.PollQuality();
    const bool timed = d.choosingQuality && d.windowFrames >= d.measureFrom;
    const auto start = std::chrono::steady_clock::now();
    d.renderer->RenderFrame(runtime, 0, d.width, d.height);
    if (!timed) return;
    d.renderer->Finish();  // the GPU's share of the frame counts too
    d.measuredSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (++d.measuredFrames < QUALITY_MEASURE_COUNT) return;
    const double frameMs = d.measuredSeconds * 1e3 / d.measuredFrames;
    const int level = ChooseGraphicsQuality(frameMs);
    Log::InfoFormat(LOG, "Graphics quality {0} chosen: a frame took {1} ms at medium", level,
                    std::round(frameMs * 10.0) / 10.0);
    d.choosingQuality = false;
    SetGraphicsQuality(level);
}

void Platform::ApplyGraphicsQuality(int level) {
    Impl& d = *impl_;
    d.choosingQuality = false;
    d.qualityStored = StoredGraphicsQuality() >= 0;
    d.ApplyQuality(std::clamp(level, RenderQuality::LOW, RenderQuality::HIGH));
}

int Platform::graphicsQuality() const { return impl_->renderer ? impl_->qualityLevel : -1; }

void Platform::Present() {
    Impl& d = *impl_;
    if (!d.window) return;
    d.window->Swap();
    using namespace std::chrono;
    const bool paused = Time::TimeScale() == 0.0f;
    const int cap = WindowFrameCap(d.options.fpsCap, d.refreshHz, paused);
    const auto due = d.lastPresent + duration_cast<steady_clock::duration>(duration<double>(1.0 / cap));
    const auto now = steady_clock::now();
    if (due <= now) {
        // A frame that ran late starts the next one from now rather than rushing to catch up.
        d.lastPresent = now;
    } else if (paused) {
        // The paused game sleeps until its next frame is due or the player does something.
        const auto wait = std::max<int64_t>(1, duration_cast<milliseconds>(due - now).count());
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(wait))) d.Handle(event);
        d.lastPresent = std::min(due, steady_clock::now());
    } else {
        std::this_thread::sleep_until(due);
        d.lastPresent = due;
    }
}

bool Platform::CaptureFrame(Runtime& runtime, int width, int height, FramePixels* pixels, std::string* error) {
    Impl& d = *impl_;
    if (!d.EnsureRenderer()) {
        if (error) {
            if (!d.initialized) *error = "the platform is not started";
            else if (d.unavailable.empty()) *error = "no OpenGL context to draw with";
            else *error = "no OpenGL context to draw with (" + d.unavailable + ")";
        }
        return false;
    }
    width = width > 0 ? width : d.width;
    height = height > 0 ? height : d.height;
    d.MakeCurrent();
    d.PollQuality();
    // The UI lays out for the size being drawn, then for the screen again.
    const Vector2 screen = Canvas::ScreenSize();
    Canvas::SetScreenSize(width, height);
    FramePixels frame;
    frame.width = width;
    frame.height = height;
    const bool ok = d.renderer->RenderFrameToPixels(runtime, width, height, &frame.rgba, error);
    Canvas::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    if (ok && pixels) *pixels = std::move(frame);
    return ok;
}

ScreenshotResult Platform::Screenshot(Runtime& runtime, const std::filesystem::path& path) {
    FramePixels pixels;
    std::string error;
    if (!CaptureFrame(runtime, 0, 0, &pixels, &error)) {
        ScreenshotResult result;
        result.error = "Screenshot " + path.string() + " not taken: " + error;
        Log::Error(LOG, result.error);
        return result;
    }
    ScreenshotResult result = WritePng(path, pixels);
    if (!result.ok) Log::Error(LOG, result.error);
    return result;
}

bool Platform::QuitRequested() const { return impl_->quit; }
void Platform::RequestQuit() { impl_->quit = true; }
bool Platform::SetFullscreen(bool fullscreen) {
    if (!impl_->window) return true;  // headless: no window to change
    if (!impl_->window->SetFullscreen(fullscreen)) return false;
    impl_->UpdateGeometry();
    return true;
}
bool Platform::Paused() const { return !impl_->focused; }
int Platform::width() const { return impl_->width; }
int Platform::height() const { return impl_->height; }
GlRenderer* Platform::renderer() {
    impl_->EnsureRenderer();
    return impl_->renderer.get();
}

}  // namespace engine
