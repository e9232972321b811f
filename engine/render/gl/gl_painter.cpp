#include "engine/render/gl/gl_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite.h"

namespace engine {

GlPainter::GlPainter(const GlScreenProgram& program, GlTextureCache& textures, GlTextCache& texts, GLuint white)
    : program_(program), textures_(textures), texts_(texts), white_(white) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, 4 * 6 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    const GLsizei stride = 6 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
}

GlPainter::~GlPainter() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlPainter::Begin(int width, int height, uint64_t frame) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    frame_ = frame;
    drawCalls_ = 0;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    SetAdditive(false);
    glUseProgram(program_.id);
    glUniform2f(program_.screen, static_cast<float>(width_), static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
}

void GlPainter::End() {
    SetClip(std::nullopt);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlPainter::SetAdditive(bool additive) {
    if (additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else  // straight alpha over what is there; the target's alpha gathers coverage
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlPainter::SetClip(std::optional<Rect> clip) {
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Whole pixels whose centres lie inside the rectangle.
    const int x0 = std::clamp(static_cast<int>(std::lround(clip->x)), 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::lround(clip->y)), 0, height_);
    const int x1 = std::clamp(static_cast<int>(std::lround(clip->xMax())), x0, width_);
    const int y1 = std::clamp(static_cast<int>(std::lround(clip->yMax())), y0, height_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
}

void GlPainter::DrawTexture(const Rect& rect, GLuint texture, const Rect& uv, Color tint, float radialFill,
                            bool alphaOnly) {
    if (!(rect.width > 0) || !(rect.height > 0) || !(tint.a > 0) || !(radialFill > 0)) return;
    const float x0 = rect.x, y0 = rect.y, x1 = rect.xMax(), y1 = rect.yMax();
    const float u0 = uv.x, v0 = uv.y, u1 = uv.xMax(), v1 = uv.yMax();
    const float vertices[4 * 6] = {
        x0, y0, u0, v0, 0, 0,  //
        x1, y0, u1, v0, 1, 0,  //
        x0, y1, u0, v1, 0, 1,  //
        x1, y1, u1, v1, 1, 1,
    };
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof vertices, vertices);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
    glUniform4f(program_.color, tint.r, tint.g, tint.b, tint.a);
    glUniform1i(program_.alphaOnly, alphaOnly ? 1 : 0);
    glUniform1i(program_.radialFill, radialFill < 1.0f ? 1 : 0);
    glUniform1f(program_.fillAmount, radialFill);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++drawCalls_;
}

void GlPainter::FillRect(const Rect& rect, Color color) { DrawTexture(rect, white_, {0, 0, 1, 1}, color); }

void GlPainter::DrawSprite(const Rect& rect, const Sprite& sprite, Color tint) {
    DrawTexture(rect, textures_.Get(sprite.texture()), sprite.uvRect(), tint);
}

void GlPainter::DrawImage(const Rect& rect, const Sprite* sprite, const Rect& uv, Color tint, float radialFill) {
    GLuint texture = white_;
    if (sprite) {
        if (GLuint id = textures_.Get(sprite->texture())) texture = id;
    }
    DrawTexture(rect, texture, uv, tint, radialFill);
}

void GlPainter::DrawText(const Rect& rect, std::string_view utf8, int pixelSize, Color color, TextHAlign hAlign,
                         TextVAlign vAlign) {
    if (utf8.empty() || !(rect.width > 0) || !(rect.height > 0)) return;
    const int wrap = std::max(1, static_cast<int>(std::floor(rect.width)));
    const GlTextCache::Entry* text = texts_.Get(utf8, pixelSize, wrap, hAlign, frame_);
    if (!text) return;
    const float w = static_cast<float>(text->width), h = static_cast<float>(text->height);
    float x = rect.x;
    if (hAlign == TextHAlign::Center) x = rect.x + (rect.width - w) * 0.5f;
    if (hAlign == TextHAlign::Right) x = rect.xMax() - w;
    float y = rect.yMax() - h;
    if (vAlign == TextVAlign::Middle) y = rect.y + (rect.height - h) * 0.5f;
    if (vAlign == TextVAlign::Bottom) y = rect.y;
    // Whole pixels keep glyphs sharp; text that does not fit is cut at the rectangle.
    x = std::round(x);
    y = std::round(y);
    GLboolean scissorWas = glIsEnabled(GL_SCISSOR_TEST);
    GLint previous[4] = {0, 0, width_, height_};
    if (scissorWas) glGetIntegerv(GL_SCISSOR_BOX, previous);
    Rect clip = rect;
    if (scissorWas) {
        const float px0 = std::max(rect.x, static_cast<float>(previous[0]));
        const float py0 = std::max(rect.y, static_cast<float>(previous[1]));
        const float px1 = std::min(rect.xMax(), static_cast<float>(previous[0] + previous[2]));
        const float py1 = std::min(rect.yMax(), static_cast<float>(previous[1] + previous[3]));
        clip = {px0, py0, std::max(0.0f, px1 - px0), std::max(0.0f, py1 - py0)};
    }
    SetClip(clip);
    DrawTexture({x, y, w, h}, text->id, {0, 0, 1, 1}, color, 1.0f, true);
    if (scissorWas)
        glScissor(previous[0], previous[1], previous[2], previous[3]);
    else
        SetClip(std::nullopt);
}

}  // namespace engine
