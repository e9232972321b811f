#pragma once
// Text to pixels with the system font (DejaVu Sans), for the renderer: UI texts, signs, plates
// and the ad overlay. Glyphs come out white with coverage in alpha, so the renderer tints them.

#include <cstdint>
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

// Drawing code asks this interface for pixels; the platform module implements it with the
// system font and installs it as the shared one.
class TextRasterizer {
public:
    // The process-wide rasteriser: the one installed with SetShared (made on the first call, so
    // the font opens on first use), or one without a font in a program that installs none.
    static TextRasterizer& Shared();
    // Installs the maker of the shared rasteriser. Called from a static initialiser.
    static void SetShared(TextRasterizer& (*make)());

    virtual ~TextRasterizer() = default;

    // False (logged once) when no usable font file was found.
    virtual bool Available() = 0;
    // The font file in use, "" when none.
    virtual const std::string& fontPath() = 0;

    // Renders UTF-8 text at a glyph height of pixelSize (clamped to 1..512). With wrapWidth > 0
    // lines break at word boundaries to fit that many pixels, each line aligned by align; '\n'
    // always breaks. Empty text, or no font, gives an empty bitmap. Invalid UTF-8 shows as
    // replacement glyphs rather than failing.
    virtual TextBitmap Render(std::string_view utf8, int pixelSize, int wrapWidth = 0,
                              TextHAlign align = TextHAlign::Left) = 0;

    // Width and height in pixels the text would take on one line (no wrapping).
    virtual bool Measure(std::string_view utf8, int pixelSize, int* width, int* height) = 0;

protected:
    TextRasterizer() = default;
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;
};

}  // namespace engine
