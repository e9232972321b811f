/*
 * Draws full-screen passes that replace the contents of the bound framebuffer with a processed
 * source texture. Build links both programs and creates the vertex array; Copy and MotionBlur then
 * each call the private Begin, set their one uniform and let End draw. Until Build succeeds, both
 * passes return without drawing.
 */
#include "engine/render/gl/gl_post_effects.h"

#include <algorithm>

#include "engine/render/gl/gl_programs.h"

namespace engine {

namespace {

// One triangle over the whole target, from the vertex number alone (no vertex buffer).
constexpr const char* FULL_SCREEN_VERTEX = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* COPY_FRAGMENT = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * uTint; }
)";

// Samples along the line from the centre of the picture through the pixel, back towards the
// centre, so the picture streaks outwards as at speed and the centre stays sharp.
constexpr const char* BLUR_FRAGMENT = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform float uAmount;
out vec4 fragColor;
const int TAPS = 12;
void main() {
    vec2 fromCentre = vUv - vec2(0.5);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < TAPS; ++i) {
        float t = float(i) / float(TAPS - 1);
        sum += texture(uTex, vUv - fromCentre * uAmount * t);
    }
    fragColor = sum / float(TAPS);
}
)";

// A full-screen pass with its source texture on unit 0.
GLuint Link(const char* fragment, std::string* error) {
    GLuint program = GlLinkProgram({FULL_SCREEN_VERTEX}, {fragment}, error);
    if (!program) return 0;
    glUseProgram(program);
    // glUniform writes to the program in use, hence the glUseProgram calls around it.
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    glUseProgram(0);
    return program;
}

}  // namespace

GlPostEffects::~GlPostEffects() { Destroy(); }

bool GlPostEffects::Build(std::string* error) {
    Destroy();
    copy_ = Link(COPY_FRAGMENT, error);
    // Skipped after a failed copy program, so error keeps the first reason.
    blur_ = copy_ ? Link(BLUR_FRAGMENT, error) : 0;
    if (!copy_ || !blur_) {
        Destroy();
        return false;
    }
    copyTint_ = glGetUniformLocation(copy_, "uTint");
    blurAmount_ = glGetUniformLocation(blur_, "uAmount");
    // A core profile needs a bound vertex array to draw, even one without attributes.
    glGenVertexArrays(1, &vao_);
    return true;
}

void GlPostEffects::Destroy() {
    if (copy_) glDeleteProgram(copy_);
    if (blur_) glDeleteProgram(blur_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    // Zeroed names let Destroy run repeatedly, as Build and the destructor both call it.
    copy_ = blur_ = vao_ = 0;
}

// The source must not be attached to the framebuffer being drawn into; GL leaves reading and
// writing the same image undefined.
void GlPostEffects::Begin(GLuint program, GLuint source, int width, int height) {
    glViewport(0, 0, std::max(1, width), std::max(1, height));
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(vao_);
}

// Depth test, culling and blending stay off afterwards, so later drawing must set what it needs.
void GlPostEffects::End() {
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlPostEffects::Copy(GLuint source, int width, int height, Color tint) {
    if (!copy_) return;
    Begin(copy_, source, width, height);
    glUniform4f(copyTint_, tint.r, tint.g, tint.b, tint.a);
    End();
}

// With amount 0.3, the corner at uv 1.0 averages twelve samples running from 1.0 to 0.85 on each
// axis.
void GlPostEffects::MotionBlur(GLuint source, int width, int height, float amount) {
    if (!blur_) return;
    Begin(blur_, source, width, height);
    glUniform1f(blurAmount_, amount);
    End();
}

}  // namespace engine
