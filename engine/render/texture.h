#pragma once
// A texture as plain RGBA8 pixels in memory; the renderer uploads it and re-uploads whenever
// revision() changes. Rows run bottom to top (row 0 is the bottom), as texture coordinates do.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine {

enum class TextureFilter { Bilinear = 0, Point = 1 };
enum class TextureWrap { Repeat = 0, Clamp = 1 };

class Texture {
public:
    // Largest width or height accepted; bigger requests (a bad content value) are cut to it.
    static constexpr int MAX_SIZE = 8192;

    // A texture of the size filled with transparent black. A width or height outside
    // 1..MAX_SIZE is logged and clamped, so bad content still gives a usable texture.
    Texture(std::string name, int width, int height);

    // Generated textures (no image files are shipped).
    static std::shared_ptr<Texture> Solid(std::string name, int width, int height, Color color);
    // Squares of cellSize pixels, colour a at the bottom-left.
    static std::shared_ptr<Texture> Checker(std::string name, int width, int height, int cellSize,
                                            Color a, Color b);
    // from at the bottom row (or left column) to to at the top row (or right column).
    static std::shared_ptr<Texture> Gradient(std::string name, int width, int height, Color from,
                                             Color to, bool vertical = true);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }

    // Pixel (x, y) as a colour; outside the texture the nearest edge pixel (clamped coordinates).
    Color GetPixel(int x, int y) const;
    // Colours are clamped to 0..1 and rounded to 8 bits; writes outside the texture are ignored.
    void SetPixel(int x, int y, Color color);
    void Fill(Color color);

    // width * height * 4 bytes, RGBA, row 0 first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Bumped on every change of the pixels.
    uint64_t revision() const { return revision_; }

    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Repeat;

private:
    std::string name_;
    int width_ = 1, height_ = 1;
    std::vector<uint8_t> pixels_;
    uint64_t revision_ = 0;
};

// An off-screen target a camera can draw into. Only its size here; the renderer allocates it.
class RenderTexture {
public:
    // Sizes outside 1..Texture::MAX_SIZE are logged and clamped.
    RenderTexture(std::string name, int width, int height, int depthBits = 24);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }

private:
    std::string name_;
    int width_ = 1, height_ = 1;
    int depthBits_ = 24;  // 0, 16 or 24
};

}  // namespace engine
