/*
 * Turns a frame's RGBA bytes into a PNG file and offers a screenshot call that needs no platform
 * at hand. The free Screenshot hands the current runtime to a Platform, whose CaptureFrame fills a
 * FramePixels that comes back here through WritePng. Failures travel as text in the result's error
 * rather than as exceptions of this code's own. Rows are stored bottom to top throughout and are
 * turned over only while encoding.
 */
#include "engine/platform/screenshot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"

namespace engine {

// Row 0 is the bottom of the picture. In a frame 4 wide, x 1 and y 2 start at byte (2 * 4 + 1) * 4
// = 36; a position outside gives a default Pixel.
FramePixels::Pixel FramePixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    // Covers a buffer shorter than width and height claim, since the fields can be set separately.
    if (i + 3 >= rgba.size()) return {};
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

namespace {

// libpng reports errors through longjmp; everything that needs freeing lives outside the jump.
bool WritePngFile(std::FILE* file, const FramePixels& pixels, bool keepAlpha, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    const int channels = keepAlpha ? 4 : 3;
    std::vector<uint8_t> row(static_cast<size_t>(pixels.width) * channels);
    // An error in a later png call lands here a second time with a nonzero value. The file stays
    // open, as the caller closes it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "PNG encoding failed";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG rows run top to bottom; the frame's run bottom to top.
    for (int y = pixels.height - 1; y >= 0; --y) {
        const uint8_t* source = pixels.rgba.data() + static_cast<size_t>(y) * pixels.width * 4;
        for (int x = 0; x < pixels.width; ++x)
            for (int c = 0; c < channels; ++c) row[x * channels + c] = source[x * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

ScreenshotResult WritePng(const std::filesystem::path& path, const FramePixels& pixels, bool keepAlpha) {
    ScreenshotResult result;
    // The exact size match is what lets the encoder index rows without bounds checks.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4) {
        result.error = "Screenshot " + path.string() + " not written: no picture";
        return result;
    }
    if (path.empty() || path.filename().empty()) {
        result.error = "Screenshot not written: no file name given";
        return result;
    }
    std::error_code ec;
    // The error code is not looked at: if the folder is still missing, the fopen below fails and
    // reports it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Encoding goes to "shot.png.part" for "shot.png", so a failed write leaves an earlier picture
    // at the path untouched.
    std::filesystem::path temporary = path;
    temporary += ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        result.error = "Cannot write screenshot " + path.string() + ": " + std::generic_category().message(errno);
        return result;
    }
    std::string why;
    bool ok = WritePngFile(file, pixels, keepAlpha, why);
    // Buffered bytes may fail only now, on a full disk for instance. Testing ok last keeps the
    // flush running after an encoding error, whose message then stands.
    if (std::fflush(file) != 0 && ok) {
        ok = false;
        why = std::generic_category().message(errno);
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        why = std::generic_category().message(errno);
    }
    if (ok) {
        std::filesystem::rename(temporary, path, ec);
        if (ec) {
            ok = false;
            why = ec.message();
        }
    }
    if (!ok) {
        // Reusing ec is fine because why already holds the message.
        std::filesystem::remove(temporary, ec);
        result.error = "Cannot write screenshot " + path.string() + ": " + why;
        return result;
    }
    result.ok = true;
    return result;
}

ScreenshotResult Screenshot(const std::filesystem::path& path) {
    ScreenshotResult result;
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        result.error = "Screenshot " + path.string() + " not taken: nothing is running";
        return result;
    }
    if (Platform* platform = Platform::Current()) return platform->Screenshot(*runtime, path);
    // Without a platform, a temporary headless one draws at the default 1280 x 720 and is the
    // current platform until Shutdown.
    Platform offscreen;
    PlatformOptions options;
    options.headless = true;
    std::string error;
    if (!offscreen.Init(options, &error)) {
        result.error = "Screenshot " + path.string() + " not taken: " + error;
        return result;
    }
    result = offscreen.Screenshot(*runtime, path);
    offscreen.Shutdown();
    return result;
}

}  // namespace engine
