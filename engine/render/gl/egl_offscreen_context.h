#pragma once
// An OpenGL 3.3 core context with no window and no display server, through EGL on Mesa: the
// surfaceless platform first (no X server, no GPU needed with the software rasteriser), then the
// default display with a 1x1 pbuffer. Drawing goes to framebuffer objects (GlFramebuffer).

#include <memory>
#include <string>

namespace engine {

class EglOffscreenContext {
public:
    // A context made current on this thread, or nullptr with the reason in *error.
    static std::unique_ptr<EglOffscreenContext> Create(std::string* error);
    ~EglOffscreenContext();
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    bool MakeCurrent();
    // "llvmpipe (LLVM ...)", for logs.
    const std::string& rendererName() const { return rendererName_; }

private:
    EglOffscreenContext() = default;
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    void* surface_ = nullptr;  // EGLSurface, only on the pbuffer path
    std::string rendererName_;
};

}  // namespace engine
