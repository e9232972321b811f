#pragma once
// Full-screen passes over a drawn picture: a plain tinted copy and the speed blur, each one
// triangle covering the bound target and sampling the source texture. The camera effects reach
// them through RenderContext::Blit; the material's shader chooses the pass.

#include <string>

#include "engine/math/color.h"
#include "engine/render/gl/gl.h"

namespace engine {

class GlPostEffects {
public:
    GlPostEffects() = default;
    ~GlPostEffects();  // Destroy; the context must be current
    GlPostEffects(const GlPostEffects&) = delete;
    GlPostEffects& operator=(const GlPostEffects&) = delete;

    // Compiles the passes on the current context; false with the reason in *error.
    bool Build(std::string* error);
    void Destroy();

    // Into the bound framebuffer of width x height, replacing what is there.
    void Copy(GLuint source, int width, int height, Color tint);
    // A blur along the lines from the centre of the picture, stronger towards its edges:
    // `amount` 0 is a plain copy, 0.3 smears a corner over about a sixth of the screen.
    void MotionBlur(GLuint source, int width, int height, float amount);

private:
    void Begin(GLuint program, GLuint source, int width, int height);
    void End();

    GLuint vao_ = 0;
    GLuint copy_ = 0, blur_ = 0;
    GLint copyTint_ = -1, blurAmount_ = -1;
};

}  // namespace engine
