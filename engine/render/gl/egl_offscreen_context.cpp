/*
 * Makes an OpenGL 3.3 core context that needs no window and owns it until destruction. Create runs
 * TryDisplay on Mesa's surfaceless platform, then on the default display if that fails, and joins
 * the reasons of both failures into one message. TryDisplay writes its display, context and
 * surface results on success alone, so a failed first attempt leaves nothing behind for the
 * second. The object frees its context and pbuffer but leaves the shared display initialised.
 */
#include "engine/render/gl/egl_offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gl/gl.h"

namespace engine {

namespace {
constexpr const char* LOG = "render";

// eglGetError reports the latest EGL call on this thread and resets the error, so this has to run
// before any other EGL call.
std::string EglErrorText(const char* what) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buffer;
}

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    // Accepts whole names: the match must start the list or follow a space, and end at a space or
    // the terminator. A longer name that merely begins with the wanted one is passed over.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// Tries one display: initialise, pick a config, make a 3.3 core context current (with no surface
// when the driver allows it, else on a 1x1 pbuffer).
bool TryDisplay(EGLDisplay display, EGLDisplay& outDisplay, EGLContext& outContext, EGLSurface& outSurface,
                std::string& error) {
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL display";
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = EglErrorText("eglInitialize");
        return false;
    }
    // The display stays initialised for the rest of the process, even when this attempt fails:
    // EGL hands out one display per platform, shared by every context made on it, and
    // terminating it would end the others and unload the driver (a later screenshot would load
    // it all again).
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = EglErrorText("eglBindAPI(OpenGL)");
        return false;
    }
    // A display's extension string can be queried once eglInitialize has succeeded, hence the
    // place of this line.
    const bool surfaceless = HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count has to be tested as well.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
        if (!surfaceless) {
            error = "no EGL config for OpenGL with a pbuffer";
            return false;
        }
        config = nullptr;  // EGL_NO_CONFIG_KHR: fine for a surfaceless context
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        error = EglErrorText("eglCreateContext(OpenGL 3.3 core)");
        return false;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    // The pbuffer path serves drivers without surfaceless support and also those that offer it but
    // refuse to make the context current.
    if (!surfaceless || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        // A pbuffer needs a config; without one the surface stays EGL_NO_SURFACE and the next test
        // ends the attempt.
        surface = config ? eglCreatePbufferSurface(display, config, pbufferAttribs) : EGL_NO_SURFACE;
        if (surface == EGL_NO_SURFACE || !eglMakeCurrent(display, surface, surface, context)) {
            // The error text is taken before the clean-up calls, which would replace the error
            // code.
            error = EglErrorText("eglMakeCurrent");
            if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
            eglDestroyContext(display, context);
            return false;
        }
    }
    outDisplay = display;
    outContext = context;
    outSurface = surface;
    return true;
}

}  // namespace

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::Create(std::string* error) {
    std::string reasons;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    bool made = false;

    // Asking without a display gives the client extensions, or null where EGL doesn't support that
    // query; HasExtension treats null as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Both tests are needed, as eglGetProcAddress may return a pointer for a function that isn't
    // supported.
    if (getPlatformDisplay && HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        std::string why;
        made = TryDisplay(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr), display,
                          context, surface, why);
        if (!made) reasons += "surfaceless platform: " + why + "; ";
    } else {
        reasons += "surfaceless platform: not offered; ";
    }
    if (!made) {
        std::string why;
        made = TryDisplay(eglGetDisplay(EGL_DEFAULT_DISPLAY), display, context, surface, why);
        if (!made) reasons += "default display: " + why;
    }
    if (!made) {
        if (error) *error = "Cannot create an offscreen OpenGL 3.3 context (" + reasons + ")";
        return nullptr;
    }

    std::unique_ptr<EglOffscreenContext> result(new EglOffscreenContext());
    result->display_ = display;
    result->context_ = context;
    result->surface_ = surface;
    // glGetString needs a current context, which TryDisplay has left on this thread. On null the
    // name stays empty.
    if (const GLubyte* name = glGetString(GL_RENDERER)) result->rendererName_ = reinterpret_cast<const char*>(name);
    return result;
}

EglOffscreenContext::~EglOffscreenContext() {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    if (!display) return;
    // Released first, because EGL puts off destroying a context or surface for as long as it is
    // current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
}

bool EglOffscreenContext::MakeCurrent() {
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    // A null surface means the context was made surfaceless, and it is made current again the same
    // way.
    EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    if (eglMakeCurrent(display, surface, surface, static_cast<EGLContext>(context_))) return true;
    Log::Error(LOG, EglErrorText("eglMakeCurrent"));
    return false;
}

}  // namespace engine
