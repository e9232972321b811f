/*
 * Collects rectangles, sprites and text as one list of triangles and sends it to GL when the pass
 * ends. The drawing methods all lead to DrawTexture, which cuts the rectangle to the clip, finds a
 * texture slot in the newest batch and appends six vertices; End then lets Flush upload the list
 * and replay the batches. The clip and the blend mode are read when a rectangle is added, so
 * changing them affects later rectangles only. Batches hold bare GL texture names, so a texture
 * must stay alive until End.
 */
#include "engine/render/gl/gl_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/sprite.h"

namespace engine {

// The program and both caches are kept by reference and must outlive the painter. GL objects are
// created here, so the context must already be current.
GlPainter::GlPainter(const GlScreenProgram& program, GlTextureCache& textures, GlTextCache& texts, GLuint white)
    : program_(program), textures_(textures), texts_(texts), white_(white) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // Bound before the attributes are described, because glVertexAttribPointer records the buffer
    // bound at that moment into the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    auto attribute = [&](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, u));
    attribute(2, 2, offsetof(Vertex, localX));
    attribute(3, 4, offsetof(Vertex, r));
    // Reads slot, alphaOnly and fill as one vec3, so these three fields must stay adjacent and in
    // this order, matching aParams in SCREEN_VERTEX.
    attribute(4, 3, offsetof(Vertex, slot));
    glBindVertexArray(0);
}

GlPainter::~GlPainter() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlPainter::Begin(int width, int height, uint64_t frame) {
    // The vertex shader divides by the screen size, so neither side may be zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    frame_ = frame;
    drawCalls_ = 0;
    vertices_.clear();
    batches_.clear();
    additive_ = false;
    clip_.reset();
}

void GlPainter::End() {
    Flush();
    clip_.reset();
}

void GlPainter::ApplyBlend(bool additive) {
    if (additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else  // straight alpha over what is there; the target's alpha gathers coverage
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The state is set even when nothing was collected, so a pass leaves the same blend, depth, cull
// and scissor settings either way.
void GlPainter::Flush() {
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    if (!vertices_.empty()) {
        glUseProgram(program_.id);
        glUniform2f(program_.screen, static_cast<float>(width_), static_cast<float>(height_));
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const size_t bytes = vertices_.size() * sizeof(Vertex);
        // One upload for everything; the buffer only grows, so a steady screen reuses it.
        if (bytes > bufferBytes_) bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
        // Passing nullptr asks for fresh storage, so the driver need not wait for earlier draws
        // still reading the old contents. With a capacity of 1000 bytes and 1200 needed, the size
        // becomes 2000.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
        for (const Batch& batch : batches_) {
            ApplyBlend(batch.additive);
            for (int i = 0; i < batch.used; ++i) {
                // Unit i feeds uTex[i], the pairing that GlPrograms::Build stores in the screen
                // program.
                glActiveTexture(GL_TEXTURE0 + i);
                glBindTexture(GL_TEXTURE_2D, batch.textures[i]);
            }
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
            ++drawCalls_;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(0);
    }
    ApplyBlend(false);
    // Depth writes come back on because the mask also governs glClear; left off, a later depth
    // clear would do nothing.
    glDepthMask(GL_TRUE);
    vertices_.clear();
    batches_.clear();
}

void GlPainter::SetAdditive(bool additive) { additive_ = additive; }

void GlPainter::SetClip(std::optional<Rect> clip) {
    if (!clip) {
        clip_.reset();
        return;
    }
    // Whole pixels whose centres lie inside the rectangle.
    const int x0 = std::clamp(static_cast<int>(std::lround(clip->x)), 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::lround(clip->y)), 0, height_);
    // The lower bound x0 turns a clip outside the target into an empty box instead of an inverted
    // one. A span from 10.4 to 20.6 becomes 10 to 21, keeping pixels 10 to 20.
    const int x1 = std::clamp(static_cast<int>(std::lround(clip->xMax())), x0, width_);
    const int y1 = std::clamp(static_cast<int>(std::lround(clip->yMax())), y0, height_);
    clip_ = ClipBox{x0, y0, x1, y1};
}

void GlPainter::DrawTexture(const Rect& rect, GLuint texture, const Rect& uv, Color tint, float radialFill,
                            bool alphaOnly) {
    // Written as negated comparisons so that NaN is rejected too. Zero alpha can be skipped
    // because both blend modes then leave the target unchanged.
    if (!(rect.width > 0) || !(rect.height > 0) || !(tint.a > 0) || !(radialFill > 0)) return;
    float x0 = rect.x, y0 = rect.y, x1 = rect.xMax(), y1 = rect.yMax();
    float lx0 = 0, ly0 = 0, lx1 = 1, ly1 = 1;  // the kept part of the rectangle, 0..1 across it
    if (clip_) {
        // Cut to the clip: the same pixels a scissor would keep, with the texture coordinates
        // (and the radial fill's frame) of the uncut rectangle.
        const float cx0 = std::max(x0, static_cast<float>(clip_->x0)), cy0 = std::max(y0, static_cast<float>(clip_->y0));
        const float cx1 = std::min(x1, static_cast<float>(clip_->x1)), cy1 = std::min(y1, static_cast<float>(clip_->y1));
        if (!(cx1 > cx0) || !(cy1 > cy0)) return;
        // A rectangle at x 100, 200 wide, clipped from 150 gets lx0 = 0.25; with uv.x 0.5 and
        // uv.width 0.5, u0 becomes 0.625.
        lx0 = (cx0 - x0) / (x1 - x0);
        lx1 = (cx1 - x0) / (x1 - x0);
        ly0 = (cy0 - y0) / (y1 - y0);
        ly1 = (cy1 - y0) / (y1 - y0);
        x0 = cx0, y0 = cy0, x1 = cx1, y1 = cy1;
    }
    const GLuint id = texture ? texture : white_;

    // The texture's slot in the current batch, or a new batch.
    if (batches_.empty() || batches_.back().additive != additive_) {
        batches_.push_back({});
        batches_.back().first = vertices_.size();
        batches_.back().additive = additive_;
    }
    // Only the newest batch is searched: joining an older one would draw this rectangle beneath
    // others added since.
    Batch* batch = &batches_.back();
    int slot = 0;
    while (slot < batch->used && batch->textures[slot] != id) ++slot;
    if (slot == batch->used) {
        if (batch->used == GlScreenProgram::TEXTURE_SLOTS) {
            batches_.push_back({});
            batch = &batches_.back();
            batch->first = vertices_.size();
            batch->additive = additive_;
            slot = 0;
        }
        batch->textures[slot] = id;
        batch->used = slot + 1;
    }

    const float u0 = uv.x + uv.width * lx0, u1 = uv.x + uv.width * lx1;
    const float v0 = uv.y + uv.height * ly0, v1 = uv.y + uv.height * ly1;
    const float s = static_cast<float>(slot), a = alphaOnly ? 1.0f : 0.0f;
    const Vertex corners[4] = {
        {x0, y0, u0, v0, lx0, ly0, tint.r, tint.g, tint.b, tint.a, s, a, radialFill},
        {x1, y0, u1, v0, lx1, ly0, tint.r, tint.g, tint.b, tint.a, s, a, radialFill},
        {x0, y1, u0, v1, lx0, ly1, tint.r, tint.g, tint.b, tint.a, s, a, radialFill},
        {x1, y1, u1, v1, lx1, ly1, tint.r, tint.g, tint.b, tint.a, s, a, radialFill},
    };
    // Two triangles share the diagonal between corners 1 and 2. The vertices are appended right
    // after the batch's existing ones, so first and count always describe one unbroken range.
    for (int i : {0, 1, 2, 2, 1, 3}) vertices_.push_back(corners[i]);
    batch->count += 6;
}

void GlPainter::FillRect(const Rect& rect, Color color) { DrawTexture(rect, white_, {0, 0, 1, 1}, color); }

void GlPainter::DrawSprite(const Rect& rect, const Sprite& sprite, Color tint) {
    DrawTexture(rect, textures_.Get(sprite.texture()), sprite.uvRect(), tint);
}

// Without a sprite, or when the cache returns 0, the white texture shows the plain tint. The uv
// comes from the caller, not from the sprite's own uvRect.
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
    // y grows upwards, so top alignment starts from yMax. For y 10, height 40 and text 20 high,
    // top gives 30, middle 20 and bottom 10.
    float y = rect.yMax() - h;
    if (vAlign == TextVAlign::Middle) y = rect.y + (rect.height - h) * 0.5f;
    if (vAlign == TextVAlign::Bottom) y = rect.y;
    // Whole pixels keep glyphs sharp; text that does not fit is cut at the rectangle.
    x = std::round(x);
    y = std::round(y);
    const std::optional<ClipBox> previous = clip_;
    Rect clip = rect;
    if (previous) {
        const float px0 = std::max(rect.x, static_cast<float>(previous->x0));
        const float py0 = std::max(rect.y, static_cast<float>(previous->y0));
        const float px1 = std::min(rect.xMax(), static_cast<float>(previous->x1));
        const float py1 = std::min(rect.yMax(), static_cast<float>(previous->y1));
        // If the rectangle and the earlier clip do not meet, the size becomes zero, SetClip makes
        // an empty box and DrawTexture drops the text.
        clip = {px0, py0, std::max(0.0f, px1 - px0), std::max(0.0f, py1 - py0)};
    }
    SetClip(clip);
    DrawTexture({x, y, w, h}, text->id, {0, 0, 1, 1}, color, 1.0f, true);
    // Put back directly, since the saved box is already rounded and clamped.
    clip_ = previous;
}

}  // namespace engine
