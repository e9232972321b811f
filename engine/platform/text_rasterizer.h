#pragma once
// Text to pixels with the system font (DejaVu Sans), for the renderer: UI texts, signs, plates
// and the ad overlay. Glyphs come out white with coverage in alpha, so the renderer tints them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// Pixels of one rendered text: RGBA8, rows bottom to top (as textures are).
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width == 0 || height == 0; }
};

class TextRasterizer {
public:
    // The process-wide rasteriser; the font opens on first use.
    static TextRasterizer& Shared();

    // False (logged once) when no usable font file was found.
    bool Available();
    // The font file in use, "" when none.
    const std::string& fontPath();

    // Renders UTF-8 text at a glyph height of pixelSize (clamped to 1..512). With wrapWidth > 0
    // lines break at word boundaries to fit that many pixels, each line aligned by align; '\n'
    // always breaks. Empty text, or no font, gives an empty bitmap. Invalid UTF-8 shows as
    // replacement glyphs rather than failing.
    TextBitmap Render(std::string_view utf8, int pixelSize, int wrapWidth = 0, TextHAlign align = TextHAlign::Left);

    // Width and height in pixels the text would take on one line (no wrapping).
    bool Measure(std::string_view utf8, int pixelSize, int* width, int* height);

    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

private:
    TextRasterizer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
