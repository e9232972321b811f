/*
 * Draws and measures UTF-8 text with SDL_ttf. A static initializer gives TextRasterizer a function
 * returning one shared rasterizer, whose calls go through a font cache. The cache starts the
 * library and looks for a font on first use, then keeps one open font per pixel size. When no font
 * can be opened, Render returns an empty bitmap and Measure returns false.
 */
#include "engine/render/text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr const char* LOG = "platform";

// The system font the game draws every text with, then a few common fallbacks of similar shape.
constexpr const char* FONT_CANDIDATES[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};

constexpr int MAX_PIXEL_SIZE = 512;

}  // namespace

// Owns the library session and the open fonts. The pointers handed out stay owned here, so callers
// must not close them.
struct SdlFontFiles {
    // Set by the first Open, whatever its outcome, so a failed search is neither repeated nor
    // logged again for each text.
    bool tried = false;
    bool ttfReady = false;
    // Stays empty until a candidate has opened; Open uses that as its record of success.
    std::string path;
    std::unordered_map<int, TTF_Font*> fonts;  // by pixel size

    // Fonts must be closed before TTF_Quit, which frees the state they rely on. TTF_Quit runs only
    // if TTF_Init succeeded.
    ~SdlFontFiles() {
        for (auto& [size, font] : fonts) TTF_CloseFont(font);
        if (ttfReady) TTF_Quit();
    }

    bool Open() {
        if (tried) return !path.empty();
        tried = true;
        if (TTF_Init() != 0) {
            Log::ErrorFormat(LOG, "Cannot start the font library: {0}", TTF_GetError());
            return false;
        }
        ttfReady = true;
        // The error_code overload keeps an unreadable path from throwing; such a candidate is
        // skipped like an absent one.
        std::error_code ec;
        for (const char* candidate : FONT_CANDIDATES) {
            if (!std::filesystem::is_regular_file(candidate, ec)) continue;
            // Opening the file proves that it is a usable font, not merely present. The probe is
            // kept as the cache entry for size 16.
            if (TTF_Font* probe = TTF_OpenFont(candidate, 16)) {
                fonts[16] = probe;
                path = candidate;
                return true;
            }
        }
        Log::Error(LOG, "No system font found (install fonts-dejavu-core); texts are not drawn");
        return false;
    }

    // Returns the cached font for a size, opening it on first request. Failed sizes are not
    // cached, so a later call tries again.
    TTF_Font* Font(int pixelSize) {
        if (!Open()) return nullptr;
        // Clamping comes before the lookup so that out-of-range sizes share an entry: 0 and -5
        // both use size 1, and 900 uses 512.
        pixelSize = std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
        auto it = fonts.find(pixelSize);
        if (it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!font) {
            Log::ErrorFormat(LOG, "Cannot open font {0} at size {1}: {2}", path, pixelSize, TTF_GetError());
            return nullptr;
        }
        fonts[pixelSize] = font;
        return font;
    }
};

// The system font through SDL_ttf.
class SdlTextRasterizer final : public TextRasterizer {
public:
    bool Available() override;
    const std::string& fontPath() override;
    TextBitmap Render(std::string_view utf8, int pixelSize, int wrapWidth, TextHAlign align) override;
    bool Measure(std::string_view utf8, int pixelSize, int* width, int* height) override;

private:
    std::unique_ptr<SdlFontFiles> impl_ = std::make_unique<SdlFontFiles>();
};

// Runs during static initialization, but only registers the function. The rasterizer itself is
// built on the first call to that function, and the font search waits until a text needs it.
const bool installed = [] {
    TextRasterizer::SetShared([]() -> TextRasterizer& {
        static SdlTextRasterizer instance;
        return instance;
    });
    return true;
}();

bool SdlTextRasterizer::Available() { return impl_->Open(); }

// Opens first so that the path is filled in; the result is an empty string if no font was found.
const std::string& SdlTextRasterizer::fontPath() {
    impl_->Open();
    return impl_->path;
}

// Measures the text as a single line, without wrapping. Either output may be null, and neither is
// written on failure.
bool SdlTextRasterizer::Measure(std::string_view utf8, int pixelSize, int* width, int* height) {
    TTF_Font* font = impl_->Font(pixelSize);
    if (!font) return false;
    // SDL_ttf needs a NUL-terminated string, which a string_view does not promise.
    const std::string text(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return false;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

TextBitmap SdlTextRasterizer::Render(std::string_view utf8, int pixelSize, int wrapWidth, TextHAlign align) {
    TextBitmap bitmap;
    // The font library stops at a NUL; what follows one is not shown either way.
    const std::string text(utf8.substr(0, utf8.find('\0')));
    if (text.empty()) return bitmap;
    TTF_Font* font = impl_->Font(pixelSize);
    if (!font) return bitmap;

    // The alignment is stored in the font, and the cached font is shared between calls, so it must
    // be set before each render.
    TTF_SetFontWrappedAlign(font, align == TextHAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == TextHAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_LEFT);
    // With white text the glyph shapes are carried by the alpha channel alone.
    const SDL_Color white{255, 255, 255, 255};
    // Wrapping also honours '\n'; a wrap width of 0 breaks only there.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                           static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!rendered) {
        // Text made only of line breaks renders nothing; that is not worth a log line.
        if (text.find_first_not_of("\n\r ") != std::string::npos)
            Log::ErrorFormat(LOG, "Cannot render text: {0}", TTF_GetError());
        return bitmap;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, which is the layout
    // the bitmap promises.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return bitmap;

    bitmap.width = surface->w;
    bitmap.height = surface->h;
    bitmap.rgba.resize(static_cast<size_t>(bitmap.width) * bitmap.height * 4);
    SDL_LockSurface(surface);
    const auto* source = static_cast<const uint8_t*>(surface->pixels);
    // Rows are copied one by one because the surface's pitch may include padding. At width 3 and
    // height 3 a row is 12 bytes, and source row 0 lands at offset 24.
    const size_t rowBytes = static_cast<size_t>(bitmap.width) * 4;
    // The surface's first row is the top; textures start at the bottom.
    for (int y = 0; y < bitmap.height; ++y)
        std::copy_n(source + static_cast<size_t>(y) * surface->pitch, rowBytes,
                    bitmap.rgba.data() + static_cast<size_t>(bitmap.height - 1 - y) * rowBytes);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return bitmap;
}

}  // namespace engine
