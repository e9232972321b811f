/*
 * Stores textures as rows of four bytes per pixel and paints simple patterns into them.
 * Constructors clamp the size first, and the generators then loop over the texture's own size
 * rather than the requested one. SetPixel and Fill convert float colours to bytes and bump the
 * revision, which tells the renderer to upload again.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr const char* LOG = "render";

// Returns a size in 1..MAX_SIZE and logs only when it had to change it: 0 becomes 1, 10000 becomes
// 8192.
int ClampSize(int value, const std::string& name, const char* what) {
    if (value >= 1 && value <= Texture::MAX_SIZE) return value;
    int clamped = std::clamp(value, 1, Texture::MAX_SIZE);
    Log::ErrorFormat(LOG, "Texture {0}: {1} {2} is outside 1..{3}, using {4}", name, what, value,
                     Texture::MAX_SIZE, clamped);
    return clamped;
}

uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    // Rounds to nearest rather than truncating, so 0.5 gives 127.5 and is stored as 128.
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Texture::Texture(std::string name, int width, int height) : name_(std::move(name)) {
    width_ = ClampSize(width, name_, "width");
    height_ = ClampSize(height, name_, "height");
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

std::shared_ptr<Texture> Texture::Solid(std::string name, int width, int height, Color color) {
    auto texture = std::make_shared<Texture>(std::move(name), width, height);
    texture->Fill(color);
    return texture;
}

std::shared_ptr<Texture> Texture::Checker(std::string name, int width, int height, int cellSize,
                                          Color a, Color b) {
    auto texture = std::make_shared<Texture>(std::move(name), width, height);
    // At least 1, since the loop divides by it. With cells of 8, pixel (9, 3) lies in cell (1, 0),
    // whose odd sum picks b.
    const int cell = std::max(cellSize, 1);
    for (int y = 0; y < texture->height_; ++y)
        for (int x = 0; x < texture->width_; ++x)
            texture->SetPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
    return texture;
}

std::shared_ptr<Texture> Texture::Gradient(std::string name, int width, int height, Color from,
                                           Color to, bool vertical) {
    auto texture = std::make_shared<Texture>(std::move(name), width, height);
    // Counts the gaps between pixels, so the last row or column reaches t = 1: with 5 rows, row 2
    // gets 2 / 4 = 0.5. A single row or column has no gap and takes the from colour.
    const int steps = (vertical ? texture->height_ : texture->width_) - 1;
    for (int y = 0; y < texture->height_; ++y)
        for (int x = 0; x < texture->width_; ++x) {
            const int i = vertical ? y : x;
            const float t = steps > 0 ? static_cast<float>(i) / static_cast<float>(steps) : 0.0f;
            texture->SetPixel(x, y, Lerp(from, to, t));
        }
    return texture;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Offset of the pixel's red byte: at width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = ToByte(color.r);
    pixels_[i + 1] = ToByte(color.g);
    pixels_[i + 2] = ToByte(color.b);
    pixels_[i + 3] = ToByte(color.a);
    // Counts each write inside the texture, even of an unchanged colour; an ignored write returns
    // before this.
    ++revision_;
}

void Texture::Fill(Color color) {
    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(rgba, rgba + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
    // One step for the whole fill, where a SetPixel loop would add one per pixel.
    ++revision_;
}

RenderTexture::RenderTexture(std::string name, int width, int height, int depthBits)
    : name_(std::move(name)) {
    width_ = ClampSize(width, name_, "width");
    height_ = ClampSize(height, name_, "height");
    // Rounds up to a listed depth, with 24 as the ceiling: 1 gives 16, 20 and 32 give 24, and zero
    // or less means no depth. The texture pool compares this rounded value, so requests for 20 and
    // 24 can share a texture.
    depthBits_ = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
}

}  // namespace engine
