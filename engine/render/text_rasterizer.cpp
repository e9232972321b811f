/*
 * Chooses the process-wide rasteriser on the first Shared call: the installed maker's, or a
 * fontless one that gives empty bitmaps.
 */
#include "engine/render/text_rasterizer.h"

namespace engine {

namespace {

// Constant-initialised, so an installation from another file's static initialiser stays.
TextRasterizer& (*makeShared)() = nullptr;

class NoFontRasterizer final : public TextRasterizer {
public:
    bool Available() override { return false; }
    const std::string& fontPath() override { return path; }
    TextBitmap Render(std::string_view, int, int, TextHAlign) override { return {}; }
    // Returns false without writing to the width and height outputs.
    bool Measure(std::string_view, int, int*, int*) override { return false; }

private:
    std::string path;
};

}  // namespace

void TextRasterizer::SetShared(TextRasterizer& (*make)()) { makeShared = make; }

TextRasterizer& TextRasterizer::Shared() {
    // Initialised once, so a maker installed after the first call has no effect on the result.
    static TextRasterizer& shared = [] () -> TextRasterizer& {
        if (makeShared) return makeShared();
        static NoFontRasterizer none;
        return none;
    }();
    return shared;
}

}  // namespace engine
