#pragma once
// Screen-space drawing for the UI, lens flares, the overlay and full-screen copies: textured,
// tinted rectangles in pixels from the bottom-left of the current target, alpha blended.
//
// Rectangles are collected between Begin and End and drawn at End: all of them go to the GPU in
// one buffer upload, and they are drawn in order in a few draws, each of up to eight textures
// (a new draw starts when a ninth texture or the blend mode comes). Clipping cuts the rectangles
// themselves (and their texture coordinates), so a clip does not split a draw.

#include <optional>
#include <vector>

#include "engine/render/ui_pass.h"
#include "engine/render/gl/gl_caches.h"
#include "engine/render/gl/gl_programs.h"

namespace engine {

class GlPainter final : public UiPainter {
public:
    GlPainter(const GlScreenProgram& program, GlTextureCache& textures, GlTextCache& texts, GLuint white);
    ~GlPainter() override;
    GlPainter(const GlPainter&) = delete;
    GlPainter& operator=(const GlPainter&) = delete;

    // Starts drawing into the bound framebuffer of that size: no depth test, alpha blending.
    void Begin(int width, int height, uint64_t frame);
    // Draws what was given since Begin.
    void End();

    int width() const override { return width_; }
    int height() const override { return height_; }
    void FillRect(const Rect& rect, Color color) override;
    void DrawSprite(const Rect& rect, const Sprite& sprite, Color tint) override;
    void DrawText(const Rect& rect, std::string_view utf8, int pixelSize, Color color, TextHAlign hAlign,
                  TextVAlign vAlign) override;
    void DrawImage(const Rect& rect, const Sprite* sprite, const Rect& uv, Color tint, float radialFill) override;

    // A texture's uv rectangle over a screen rectangle. radialFill < 1 shows only that share of
    // a clockwise turn from the top.
    void DrawTexture(const Rect& rect, GLuint texture, const Rect& uv, Color tint, float radialFill = 1.0f,
                     bool alphaOnly = false);
    // Clips later draws to a rectangle (intersected with the target); nullopt removes the clip.
    void SetClip(std::optional<Rect> clip) override;
    void SetAdditive(bool additive);

    GLuint whiteTexture() const { return white_; }
    GlTextureCache& textures() { return textures_; }
    // Draws issued by the last End.
    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y;          // pixels
        float u, v;
        float localX, localY;
        float r, g, b, a;
        float slot, alphaOnly, fill;
    };
    struct Batch {
        size_t first = 0;  // vertices
        size_t count = 0;
        GLuint textures[GlScreenProgram::TEXTURE_SLOTS] = {};
        int used = 0;
        bool additive = false;
    };
    // A clip in whole pixels: [x0, x1) x [y0, y1).
    struct ClipBox {
        int x0, y0, x1, y1;
    };
    void Flush();
    void ApplyBlend(bool additive);

    const GlScreenProgram& program_;
    GlTextureCache& textures_;
    GlTextCache& texts_;
    GLuint white_ = 0;
    GLuint vao_ = 0, vbo_ = 0;
    size_t bufferBytes_ = 0;  // capacity of vbo_
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    bool additive_ = false;
    std::optional<ClipBox> clip_;
    int width_ = 1, height_ = 1;
    uint64_t frame_ = 0;
    int drawCalls_ = 0;
};

}  // namespace engine
