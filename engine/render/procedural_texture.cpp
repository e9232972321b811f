/*
 * Paints textures pixel by pixel from arithmetic: road, grass, concrete, a logo, a colour wheel,
 * symbols and a lettered plate. A hash of cell coordinates and a seed supplies the randomness,
 * TilingNoise blends it into smooth noise that repeats, and Fbm sums that at several scales, so
 * equal arguments give equal patterns. The surfaces take one sample at each pixel centre; the
 * cut-out pictures average 3 x 3 samples and keep the covered share as alpha. Lettering goes on
 * last, over the finished picture, so a missing font still leaves a usable texture.
 */
#include "engine/render/procedural_texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/math/vector.h"
#include "engine/render/text_rasterizer.h"

namespace engine {

namespace {
constexpr const char* LOG = "render";

// Mixes a cell and a seed into 32 bits. The arithmetic is unsigned and wraps by definition, and
// the shifts carry high bits down so that neighbouring cells come out unrelated. Cell (0, 0) with
// seed 0 hashes to 0.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Uses the top 24 bits, which a float holds exactly, so the result stays below 1 and never rounds
// up to it: 0x80000000 gives 0.5.
float Unit(uint32_t h) { return static_cast<float>(h >> 8) / static_cast<float>(1u << 24); }

// Rounds down rather than towards zero, so negative input also lands in 0..1: -0.25 gives 0.75.
// The angle patterns below rely on it.
float Fract(float v) { return v - std::floor(v); }

// t is not clamped here; callers keep it within 0..1.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Leaves alpha alone, so shading a colour does not change its coverage. A k above 1 can push
// channels past 1.
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Octaves of tiling noise over the unit square: frequency doubles each octave, weight halves.
float Fbm(float u, float v, int baseCells, int octaves, uint32_t seed) {
    // Dividing by the summed weights brings the result back to the range of a single octave: two
    // octaves weigh 0.5 + 0.25 = 0.75. At least one octave is needed, or this is 0 / 0. Each
    // octave has its own seed, so their cells do not repeat one another.
    float sum = 0, weight = 0.5f, total = 0;
    int cells = baseCells;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * ProceduralTexture::TilingNoise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells, cells,
                                                       seed + static_cast<uint32_t>(i) * 977u);
        total += weight;
        weight *= 0.5f;
        cells *= 2;
    }
    return sum / total;
}

// The lower limit of 1 also keeps the divisions by size valid in the painters.
int ClampedSize(int size) { return std::clamp(size, 1, Texture::MAX_SIZE); }

}  // namespace

// Gives a random value to each corner of the cell around the point and blends the four. Corners
// wrap at the period, so x = 3.5 with period 4 lies between cells 3 and 0 and the pattern joins
// itself. For a seamless texture the coordinates must therefore span a whole number of periods.
float ProceduralTexture::TilingNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    periodX = std::max(periodX, 1);
    periodY = std::max(periodY, 1);
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    auto wrap = [](float cell, int period) {
        // % keeps the sign of its left side, so cell -1 with period 4 gives -1 and is moved up to
        // 3.
        const int c = static_cast<int>(cell) % period;
        return static_cast<uint32_t>(c < 0 ? c + period : c);
    };
    const uint32_t x0 = wrap(fx, periodX), x1 = wrap(fx + 1, periodX);
    const uint32_t y0 = wrap(fy, periodY), y1 = wrap(fy + 1, periodY);
    // Eases the blend so that its slope is zero at the cell borders; a straight blend would show
    // creases there. 0.25 becomes 0.15625.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = Unit(Hash(x0, y0, seed)), b = Unit(Hash(x1, y0, seed));
    const float c = Unit(Hash(x0, y1, seed)), d = Unit(Hash(x1, y1, seed));
    // Blends along x on the lower and upper rows, then between the two along y.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Tells what is painted at a point, u across the road and v along it. The order of tests decides
// overlaps: kerb, then edge line, then lane lines. kerbRed may be null and is written only for a
// kerb, so a caller must set it beforehand.
ProceduralTexture::RoadMark ProceduralTexture::RoadMarkAt(const RoadTextureLayout& layout, float u, float v, bool* kerbRed) {
    // Distance to the nearer side, so one test serves both: u = 0.97 and u = 0.03 both give 0.03.
    const float edge = std::min(u, 1.0f - u);
    const float halfLine = layout.lineWidth * 0.5f;
    if (edge < layout.kerb) {
        // Even stripes are red: with 8 stripes, v = 0.3 falls in stripe 2. An even count also
        // keeps the colours alternating where the texture repeats; with 5, stripes 4 and 0 would
        // meet as two reds.
        if (kerbRed) *kerbRed = static_cast<int>(std::floor(Fract(v) * static_cast<float>(std::max(layout.kerbStripes, 1)))) % 2 == 0;
        return RoadMark::Kerb;
    }
    if (std::fabs(edge - layout.edgeLine) < halfLine) return RoadMark::EdgeLine;
    // Lines run between lanes, so k starts at 1: three lanes have lines at 1/3 and 2/3, one lane
    // has none.
    for (int k = 1; k < layout.lanes; ++k) {
        const float centre = static_cast<float>(k) / static_cast<float>(layout.lanes);
        if (std::fabs(u - centre) < halfLine && Fract(v * static_cast<float>(std::max(layout.dashes, 1))) < layout.dashShare)
            return RoadMark::LaneLine;
    }
    return RoadMark::Asphalt;
}

// Asks RoadMarkAt what lies at each pixel centre and then weathers that mark's colour with noise.
// The marks and the surface are worked out from the same u and v, so a new layout needs no change
// here.
std::shared_ptr<Texture> ProceduralTexture::Road(std::string name, int size, uint32_t seed, const RoadTextureLayout& layout) {
    size = ClampedSize(size);
    auto texture = std::make_shared<Texture>(std::move(name), size, size);
    const Color asphalt{0.24f, 0.24f, 0.25f, 1};
    const Color paint{0.9f, 0.9f, 0.86f, 1};
    const Color kerbRed{0.78f, 0.12f, 0.09f, 1}, kerbWhite{0.92f, 0.92f, 0.9f, 1};
    const float lane = 1.0f / static_cast<float>(std::max(layout.lanes, 1));
    for (int y = 0; y < size; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            // Centred on zero, like patches, so the noise varies the brightness without shifting
            // its average much.
            const float grain = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed)) - 0.5f;
            const float patches = Fbm(u, v, 4, 4, seed + 11u) - 0.5f;
            bool red = false;
            Color c;
            switch (RoadMarkAt(layout, u, v, &red)) {
                case RoadMark::Kerb: c = Scaled(red ? kerbRed : kerbWhite, 0.95f + 0.1f * grain); break;
                case RoadMark::EdgeLine:
                case RoadMark::LaneLine: {
                    // Paint worn through in places, where the asphalt shows.
                    const float wear = Fbm(u * 3, v, 8, 2, seed + 29u);
                    // Wear starts at 0.62 and stops at a 0.6 mix, so the worn line stays readable:
                    // 0.7 gives 0.32, and 0.77 or more gives 0.6. Multiplying u by the whole
                    // number 3 keeps the noise tiling.
                    c = Mix(paint, asphalt, std::clamp((wear - 0.62f) * 4.0f, 0.0f, 0.6f));
                    c = Scaled(c, 0.96f + 0.08f * grain);
                    break;
                }
                case RoadMark::Asphalt: {
                    // Darker tracks where tyres run, a quarter of a lane either side of its middle.
                    const float inLane = Fract(u / lane);
                    // A bell curve that peaks at 0.28 and 0.72 of the lane. At 0.35 it is one
                    // width (0.07) away and has fallen to about 0.37; in the lane's middle it is
                    // practically zero.
                    const float track = std::exp(-std::pow((std::fabs(inLane - 0.5f) - 0.22f) / 0.07f, 2.0f));
                    // Patches move the brightness by up to 0.11 either way, grain by 0.09, and a
                    // track takes off up to 0.12, so k stays between 0.68 and 1.2.
                    const float k = 1.0f + 0.22f * patches + 0.18f * grain - 0.12f * track;
                    c = Scaled(asphalt, k);
                    break;
                }
            }
            c.a = 1;
            texture->SetPixel(x, y, c);
        }
    }
    return texture;
}

// Layers large patches, stretched blades and per-pixel grain into a mix of dark and light green,
// then lays dry patches over it. The noise multipliers equal their periods, which is what makes
// the edges meet.
std::shared_ptr<Texture> ProceduralTexture::Grass(std::string name, int size, uint32_t seed) {
    size = ClampedSize(size);
    auto texture = std::make_shared<Texture>(std::move(name), size, size);
    const Color dark{0.13f, 0.27f, 0.08f, 1}, light{0.33f, 0.52f, 0.18f, 1}, dry{0.45f, 0.5f, 0.22f, 1};
    for (int y = 0; y < size; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float field = Fbm(u, v, 3, 4, seed);
            // Blades: noise stretched along v, fine across.
            const float blades = TilingNoise(u * 96, v * 24, 96, 24, seed + 5u);
            const float grain = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 7u));
            // Blades are multiplied by the field, so they stand out in lush patches and fade in
            // poor ones. With all three noises at 0.5 the mix is 0.25 + 0.225 + 0.1 = 0.575.
            Color c = Mix(dark, light, std::clamp(0.25f + 0.9f * blades * field + 0.2f * grain, 0.0f, 1.0f));
            // Dryness begins where the noise passes 0.6 and is held at half: 0.7 gives 0.2, 0.85
            // and above 0.5.
            c = Mix(c, dry, std::clamp((Fbm(u, v, 2, 2, seed + 13u) - 0.6f) * 2.0f, 0.0f, 0.5f));
            c.a = 1;
            texture->SetPixel(x, y, c);
        }
    }
    return texture;
}

std::shared_ptr<Texture> ProceduralTexture::Concrete(std::string name, int size, uint32_t seed, Color color, Color seam, int tiles) {
    size = ClampedSize(size);
    auto texture = std::make_shared<Texture>(std::move(name), size, size);
    // Measured in tiles, hence the factor: with 4 tiles it is 0.048 of a tile, again 0.012 of the
    // picture. Seams keep one width whatever the tile count.
    const float seamShare = 0.012f * static_cast<float>(std::max(tiles, 1));
    for (int y = 0; y < size; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float blotch = Fbm(u, v, 4, 5, seed) - 0.5f;
            const float grain = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 3u)) - 0.5f;
            Color c = Scaled(color, 1.0f + 0.25f * blotch + 0.06f * grain);
            if (tiles > 0) {
                const float su = Fract(u * static_cast<float>(tiles)), sv = Fract(v * static_cast<float>(tiles));
                // Half the seam lies on each side of a tile border, so the halves at the picture's
                // edges join up when it repeats.
                if (std::min({su, 1 - su, sv, 1 - sv}) < seamShare * 0.5f) c = seam;
            }
            // Seams take the alpha of the main colour as well; the one in seam is not used.
            c.a = color.a;
            texture->SetPixel(x, y, c);
        }
    }
    return texture;
}

// Works in two passes: the wheel and road are sampled from a shape function, then the word is
// composited over the pixels already written. u runs from 0 to W / H, not to 1, so that the wheel
// keeps its proportions in a picture of another shape.
std::shared_ptr<Texture> ProceduralTexture::Logo(std::string name, int width, int height) {
    width = ClampedSize(width);
    height = ClampedSize(height);
    auto texture = std::make_shared<Texture>(std::move(name), width, height);
    const float H = static_cast<float>(height), W = static_cast<float>(width);
    const Color orange{0.98f, 0.55f, 0.1f, 1}, tyre{0.1f, 0.1f, 0.11f, 1}, rim{0.8f, 0.82f, 0.86f, 1};
    const Color rimDark{0.22f, 0.24f, 0.28f, 1}, white{1, 1, 1, 1};
    // Wheel centre and radius in units of the height; the wheel is drawn as seen a little from
    // the side (an ellipse), leaning as a cambered wheel does.
    const float cx = 0.5f, cy = 0.55f, R = 0.4f, squash = 0.8f, lean = 0.12f;
    // The shapes at one point (u, v in units of the height, v up); transparent outside them.
    auto shape = [&](float u, float v) -> Color {
        // A road swoosh under the wheel and the word: an orange band with a dashed white line.
        const float roadTop = 0.2f - 0.07f * u / (W / H);  // narrowing towards the right
        // Tested before the wheel, so the road covers the bottom of the tyre where the two
        // overlap.
        if (u > 0.12f && u < W / H - 0.06f && v > 0.06f && v < roadTop) {
            const float mid = (0.06f + roadTop) * 0.5f;
            if (std::fabs(v - mid) < 0.008f && Fract(u / 0.16f) < 0.55f && u > 0.5f) return white;
            return orange;
        }
        float dx = u - cx, dy = v - cy;
        dx += dy * lean;  // lean the wheel's top towards the word
        dx /= squash;
        // After the squash is divided out the wheel is a circle again, so d is 0 at the hub and 1
        // at the tyre's outer edge. The bands below are tested from the outside inwards, each
        // relying on the earlier ones having returned.
        const float d = std::sqrt(dx * dx + dy * dy) / R;
        if (d > 1.0f) return {0, 0, 0, 0};
        const float theta = std::atan2(dy, dx);
        if (d > 0.66f) {
            // Tread blocks cut into the tyre's outer edge.
            if (d > 0.93f && Fract(theta * 28.0f / (2.0f * Mathf::PI)) < 0.4f) return {0, 0, 0, 0};
            return Scaled(tyre, 1.0f + 0.6f * (d - 0.66f));
        }
        if (d > 0.6f) return Scaled(rim, 1.08f);
        if (d < 0.08f) return rimDark;
        if (d < 0.2f) return orange;
        // Turbine blades swept round as they run out.
        const float phi = theta - 1.1f * d;
        return Fract(phi * 9.0f / (2.0f * Mathf::PI)) < 0.58f ? Scaled(rim, 0.85f + 0.3f * d) : rimDark;
    };
    // Supersampled: 3 x 3 samples a pixel for smooth edges.
    const int ss = 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color sum{0, 0, 0, 0};
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / ss) / H;
                    const float v = (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / ss) / H;
                    const Color c = shape(u, v);
                    // Colours are weighted by alpha, so transparent samples do not darken the
                    // edge. Three orange samples out of nine give pure orange with alpha 1/3.
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            const float n = static_cast<float>(ss * ss);
            const float a = sum.a / n;
            texture->SetPixel(x, y, a > 0 ? Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, a} : Color{0, 0, 0, 0});
        }

    // The word, slanted forwards, with a drop shadow, white fading to pale orange downwards.
    TextRasterizer& font = TextRasterizer::Shared();
    if (!font.Available()) {
        Log::Warning(LOG, "Logo: no font, the word is left out");
        return texture;
    }
    // The word starts one picture height from the left, past the wheel, and may use what remains
    // up to a small right margin.
    const float left = 1.0f * H, room = W - left - 0.04f * H;
    int pixelSize = static_cast<int>(0.5f * H);
    int tw = 0, th = 0;
    // Shrinks the word in proportion when it is too wide: size 64 measuring 400 with room for 300
    // becomes 48. In a picture hardly wider than high the room is negative, and the max below
    // keeps the size at 1.
    if (font.Measure("Camber", pixelSize, &tw, &th) && tw > room && tw > 0)
        pixelSize = static_cast<int>(static_cast<float>(pixelSize) * room / static_cast<float>(tw));
    const TextBitmap word = font.Render("Camber", std::max(pixelSize, 1));
    if (word.empty()) return texture;
    const float slant = 0.2f, baseY = 0.22f * H;
    auto coverage = [&](float sx, float sy) {  // bilinear alpha of the word's bitmap
        // Bitmap pixels have their centres at halves, so a sample at 2.5 reads pixel 2 unblended.
        // Reads outside count as empty, which softens the outline and keeps the index in range.
        const float fx = sx - 0.5f, fy = sy - 0.5f;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        auto at = [&](int px, int py) {
            if (px < 0 || py < 0 || px >= word.width || py >= word.height) return 0.0f;
            return word.rgba[(static_cast<size_t>(py) * static_cast<size_t>(word.width) + static_cast<size_t>(px)) * 4 + 3] / 255.0f;
        };
        return (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) + (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
    };
    const float shadow = std::max(2.0f, 0.015f * H);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float py = static_cast<float>(y) + 0.5f - baseY;
            // Shifts the lookup by 0.2 pixels a row, so a row 100 pixels up is drawn 20 pixels
            // further right.
            const float px = static_cast<float>(x) + 0.5f - left - py * slant;
            const float fill = coverage(px, py);
            // Looks up the word above and to the left of the point, which makes the shadow fall
            // below and to the right.
            const float shade = coverage(px - shadow + shadow * slant, py + shadow) * 0.65f;
            if (fill <= 0 && shade <= 0) continue;
            const Color under = texture->GetPixel(x, y);
            const float t = std::clamp(py / static_cast<float>(word.height), 0.0f, 1.0f);
            const Color top = Mix({1, 0.8f, 0.55f, 1}, white, t);
            // Shadow over what is there, then the letters over the shadow.
            auto over = [](Color dst, Color src, float a) {
                // Source-over for colours not multiplied by alpha: the mix has to be divided by
                // the resulting alpha. Half cover on a half transparent pixel gives 0.75; on an
                // empty pixel the source colour comes through unchanged. The check below avoids
                // dividing by zero.
                const float outA = a + dst.a * (1 - a);
                if (outA <= 0) return Color{0, 0, 0, 0};
                return Color{(src.r * a + dst.r * dst.a * (1 - a)) / outA, (src.g * a + dst.g * dst.a * (1 - a)) / outA,
                             (src.b * a + dst.b * dst.a * (1 - a)) / outA, outA};
            };
            Color c = over(under, {0.05f, 0.03f, 0.02f, 1}, shade);
            c = over(c, top, fill);
            texture->SetPixel(x, y, c);
        }
    return texture;
}

// Places hue by angle round the centre, starting with red on the right and turning anticlockwise
// when v points up. Samples beyond 0.96 of the radius are left out, which gives the disc its
// smooth edge.
std::shared_ptr<Texture> ProceduralTexture::ColorWheel(std::string name, int size) {
    size = ClampedSize(size);
    auto texture = std::make_shared<Texture>(std::move(name), size, size);
    const float c = static_cast<float>(size) * 0.5f;
    const int ss = 3;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color sum{0, 0, 0, 0};
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const float dx = (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / ss - c) / c;
                    const float dy = (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / ss - c) / c;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    if (d > 0.96f) continue;
                    float hue = std::atan2(dy, dx) / (2.0f * Mathf::PI);
                    if (hue < 0) hue += 1;
                    // Hue to rgb: each channel a triangle wave round the ring.
                    auto channel = [&](float offset) {
                        // Full for a sixth of the ring on both sides of k = 0 and off between 2
                        // and 4. At hue 1/3 red has k = 2 and is 0, while green wraps to k = 0 and
                        // is 1.
                        const float k = Fract(hue + offset) * 6.0f;
                        return std::clamp(std::fabs(k - 3.0f) - 1.0f, 0.0f, 1.0f);
                    };
                    Color col{channel(0.0f), channel(2.0f / 3.0f), channel(1.0f / 3.0f), 1};
                    // White towards the middle, a dark rim at the edge.
                    const float white = std::clamp((0.42f - d) / 0.2f, 0.0f, 1.0f);
                    col = Mix(col, {1, 1, 1, 1}, white);
                    if (d > 0.88f) col = {0.12f, 0.12f, 0.14f, 1};
                    sum = {sum.r + col.r, sum.g + col.g, sum.b + col.b, sum.a + 1};
                }
            if (sum.a > 0)
                texture->SetPixel(x, y, {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / static_cast<float>(ss * ss)});
        }
    return texture;
}

// The kind picks a shape function once, and the loop at the end samples it for the whole picture.
// A new kind needs a branch that sets shape, and a place in the error text.
std::shared_ptr<Texture> ProceduralTexture::Symbol(std::string name, int size, const std::string& kind, Color color) {
    size = ClampedSize(size);
    auto texture = std::make_shared<Texture>(std::move(name), size, size);
    const Color dark = Scaled(color, 0.55f), white{1, 1, 1, 1};
    auto disc = [](float u, float v, float cu, float cv, float r) { return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r; };
    auto box = [](float u, float v, float u0, float v0, float u1, float v1) { return u >= u0 && u <= u1 && v >= v0 && v <= v1; };
    // Brighter towards the left, as if lit from there.
    auto lit = [&](Color c, float u) { return Scaled(c, 1.15f - 0.45f * u); };
    std::function<Color(float, float)> shape;
    if (kind == "trophy") {
        shape = [&](float u, float v) -> Color {
            // Half an ellipse hanging from the rim at v = 0.9, reaching down to 0.48. The stem
            // goes up to 0.5, so no gap shows between them.
            const float du = (u - 0.5f) / 0.27f, dv = (v - 0.9f) / 0.42f;
            if (v <= 0.9f && du * du + dv * dv <= 1.0f) {  // the bowl
                if (std::fabs(u - 0.4f) < 0.035f && v > 0.6f && v < 0.85f) return Mix(color, white, 0.6f);
                return lit(color, u);
            }
            for (float side : {-1.0f, 1.0f}) {  // handles
                const float hu = 0.5f + side * 0.27f;
                // A handle is a disc with a smaller one cut out, kept to its outer side. The bowl
                // has already returned its own points and so hides the rest.
                if (disc(u, v, hu, 0.74f, 0.11f) && !disc(u, v, hu, 0.74f, 0.06f) && (u - 0.5f) * side > 0.2f) return dark;
            }
            if (box(u, v, 0.455f, 0.27f, 0.545f, 0.5f)) return lit(color, u);
            // Half the stand's width: 0.22 at its foot and 0.16 at the top, v = 0.27.
            const float half = 0.22f - 0.06f * (v - 0.08f) / 0.19f;  // the stand, narrowing upwards
            if (v >= 0.08f && v <= 0.27f && std::fabs(u - 0.5f) <= half) return v < 0.14f ? dark : lit(color, u);
            return {0, 0, 0, 0};
        };
    } else if (kind == "coin") {
        shape = [&](float u, float v) -> Color {
            // Discs are tested from the largest inwards, so each test paints a ring: dark from 0.4
            // to 0.46, lit from 0.34 to 0.4.
            if (!disc(u, v, 0.5f, 0.5f, 0.46f)) return {0, 0, 0, 0};
            if (!disc(u, v, 0.5f, 0.5f, 0.4f)) return dark;  // the milled edge
            if (!disc(u, v, 0.5f, 0.5f, 0.34f)) return lit(color, u);
            if (disc(u, v, 0.5f, 0.5f, 0.2f) && !disc(u, v, 0.5f, 0.5f, 0.12f)) return dark;  // a wheel in the middle
            // A diagonal gleam, strongest where u + v = 0.75 and gone 0.175 away from it.
            return Mix(lit(color, u), white, std::max(0.0f, 0.35f - 2.0f * std::fabs(u + v - 0.75f)));
        };
    } else if (kind == "paint" || kind == "metallic" || kind == "pearl" || kind == "carbon" || kind == "matte") {
        // A ball in the finish: how its highlight, flakes, shift of hue or weave catch the light.
        const Vector3 light = Vector3{-0.5f, 0.6f, 0.62f}.Normalized();
        const Vector3 halfway = (light + Vector3{0, 0, 1}).Normalized();
        // light and halfway are copied because they end with this branch, while shape is called
        // after it. The other captures live as long as the function, so references will do.
        shape = [&, light, halfway](float u, float v) -> Color {
            const float dx = (u - 0.5f) / 0.44f, dy = (v - 0.5f) / 0.44f;
            const float d2 = dx * dx + dy * dy;
            if (d2 > 1.0f) return {0, 0, 0, 0};
            // The ball's surface normal, facing the viewer along +Z. The test above keeps the root
            // from going negative.
            const Vector3 n{dx, dy, std::sqrt(1.0f - d2)};
            const float diffuse = std::max(Vector3::Dot(n, light), 0.0f);
            const float facing = std::max(Vector3::Dot(n, halfway), 0.0f);
            Color base = color;
            float shine = 0;
            // A higher power makes a smaller, sharper highlight: a facing of 0.95 keeps about 0.05
            // at 60 but 0.49 at 14. Matte has no case of its own and so keeps a shine of 0.
            if (kind == "paint") shine = std::pow(facing, 60.0f) * 0.9f;
            if (kind == "metallic") {
                // Flakes are cells of 1/160 of the picture, not pixels, so their size follows the
                // picture's.
                const float flake = Unit(Hash(static_cast<uint32_t>(u * 160), static_cast<uint32_t>(v * 160), 17u)) - 0.5f;
                base = Scaled(base, 1.0f + 0.35f * flake);
                shine = std::pow(facing, 14.0f) * 0.6f;
            }
            if (kind == "pearl") {
                // n.z is 1 in the middle and 0 at the rim, so the tint grows from nothing to one
                // half.
                base = Mix(base, {0.85f, 0.7f, 0.95f, 1}, 0.5f * (1.0f - n.z));
                shine = std::pow(facing, 40.0f) * 0.7f;
            }
            if (kind == "carbon") {
                // A twill weave: bands crossing at right angles, alternating every cell.
                const float a = (u + v) * 14.0f, b = (u - v) * 14.0f;
                // A negative odd sum leaves -1, which is not 0 either, so the weave alternates
                // properly where u - v is below zero.
                const bool warp = (static_cast<int>(std::floor(a)) + static_cast<int>(std::floor(b))) % 2 == 0;
                const float thread = std::sin(Fract(warp ? a : b) * Mathf::PI);
                // Replaces the colour passed in; carbon comes out dark whatever it is. The sine
                // makes each thread brightest along its middle, from 0.7 to 1.3.
                base = Scaled({0.16f, 0.16f, 0.18f, 1}, 0.7f + 0.6f * thread);
                shine = std::pow(facing, 30.0f) * 0.45f;
            }
            const float k = 0.3f + 0.8f * diffuse;
            Color c{base.r * k + shine, base.g * k + shine, base.b * k + shine, 1};
            if (d2 > 0.9f) c = Scaled(c, 0.85f);  // a darker rim for the outline
            return c;
        };
    } else {
        Log::ErrorFormat(LOG, "Symbol texture {0}: unknown kind '{1}' (trophy, coin, paint, metallic, pearl, carbon, matte)",
                         texture->name(), kind);
        texture->Fill(color);
        // Leaves before the sampling loop, where calling the empty shape would throw.
        return texture;
    }
    const int ss = 3;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color sum{0, 0, 0, 0};
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / ss) / static_cast<float>(size);
                    const float v = (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / ss) / static_cast<float>(size);
                    const Color c = shape(u, v);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            // Pixels without a covered sample are not written and keep what the new texture holds.
            if (sum.a > 0)
                texture->SetPixel(x, y, {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / static_cast<float>(ss * ss)});
        }
    return texture;
}

std::shared_ptr<Texture> ProceduralTexture::Plate(std::string name, int size, const std::string& text) {
    size = ClampedSize(size);
    auto texture = std::make_shared<Texture>(std::move(name), size, size);
    const float S = static_cast<float>(size);
    const float x0 = 0.04f * S, x1 = 0.96f * S, y0 = 0.3f * S, y1 = 0.7f * S, r = 0.06f * S, border = std::max(1.0f, 0.03f * S);
    const Color plate{0.96f, 0.96f, 0.92f, 1}, ink{0.08f, 0.09f, 0.14f, 1};
    // Distance inside the rounded rectangle (negative outside).
    auto inside = [&](float x, float y) {
        // Both terms are non-zero only near a corner, where the distance is taken to the centre of
        // its arc. Along a straight side one term is 0, so a point 2 pixels in gives r - (r - 2) =
        // 2. Further in the result levels off at r.
        const float dx = std::max({x0 + r - x, x - (x1 - r), 0.0f}), dy = std::max({y0 + r - y, y - (y1 - r), 0.0f});
        if (x < x0 || x > x1 || y < y0 || y > y1) return -1.0f;
        return r - std::sqrt(dx * dx + dy * dy);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float cover = 0;
            bool edge = false;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const float d = inside(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / 3, static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / 3);
                    if (d < 0) continue;
                    cover += 1.0f / 9.0f;
                    // One sample in the border makes the whole pixel ink; cover alone smooths the
                    // outer edge.
                    edge = edge || d < border;
                }
            if (cover > 0) texture->SetPixel(x, y, {edge ? ink.r : plate.r, edge ? ink.g : plate.g, edge ? ink.b : plate.b, cover});
        }
    TextRasterizer& font = TextRasterizer::Shared();
    if (text.empty() || !font.Available()) return texture;
    int pixelSize = static_cast<int>(0.26f * S), tw = 0, th = 0;
    // Leaves the border and as much again free at either end of the text.
    const float room = (x1 - x0) - 4 * border;
    if (font.Measure(text, pixelSize, &tw, &th) && static_cast<float>(tw) > room && tw > 0)
        pixelSize = std::max(1, static_cast<int>(static_cast<float>(pixelSize) * room / static_cast<float>(tw)));
    const TextBitmap letters = font.Render(text, pixelSize);
    const int left = (size - letters.width) / 2, bottom = (size - letters.height) / 2;
    for (int y = 0; y < letters.height; ++y)
        for (int x = 0; x < letters.width; ++x) {
            const float a = letters.rgba[(static_cast<size_t>(y) * static_cast<size_t>(letters.width) + static_cast<size_t>(x)) * 4 + 3] / 255.0f;
            if (a <= 0) continue;
            const Color under = texture->GetPixel(left + x, bottom + y);
            // Ink is blended into the colour while alpha stays as it was, so lettering cannot
            // change the plate's outline.
            texture->SetPixel(left + x, bottom + y, {under.r + (ink.r - under.r) * a, under.g + (ink.g - under.g) * a, under.b + (ink.b - under.b) * a, under.a});
        }
    return texture;
}

}  // namespace engine
