#include "app/icon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace camber {
namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb Hex(unsigned v) {
    return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
            static_cast<float>(v & 0xff) / 255.0f};
}

Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The picture in icon units: x and y from -0.5 to 0.5, y up. A wheel with five spokes standing
// on a strip of road, on an orange tile with rounded corners. Returns false outside the tile.
bool Sample(float x, float y, Rgb& out) {
    // The tile: a rounded square.
    constexpr float HALF = 0.47f, CORNER = 0.11f;
    const float qx = std::max(std::fabs(x) - (HALF - CORNER), 0.0f);
    const float qy = std::max(std::fabs(y) - (HALF - CORNER), 0.0f);
    if (qx * qx + qy * qy > CORNER * CORNER) return false;
    out = Mix(Hex(0xD8361C), Hex(0xFF9A2E), (y + HALF) / (2 * HALF));

    // The road, with a dashed centre line running under the wheel.
    constexpr float ROAD_TOP = -0.25f;
    if (y < ROAD_TOP) {
        out = Hex(0x2A2E35);
        const float dash = std::fmod(x + 1.0f, 0.2f);
        if (y > -0.38f && y < -0.34f && dash < 0.11f) out = Hex(0xF2F2EC);
    }

    const float cx = 0.0f, cy = 0.055f;
    const float dx = x - cx, dy = y - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    constexpr float TYRE = 0.305f, SIDEWALL = 0.225f, RIM = 0.205f;
    if (r > TYRE) {
        // The tyre's shadow on the road.
        const float sx = x / 0.36f, sy = (y - ROAD_TOP + 0.01f) / 0.035f;
        if (y < ROAD_TOP && sx * sx + sy * sy < 1.0f) out = Mix(out, Hex(0x111317), 0.7f);
        return true;
    }
    if (r > SIDEWALL) {
        out = Hex(0x1B1E23);
        // Tread blocks around the outside.
        const float angle = std::atan2(dy, dx);
        const float blocks = 22.0f;
        const float phase = std::fmod(angle / (2 * std::numbers::pi_v<float>) * blocks + blocks, 1.0f);
        if (r > TYRE - 0.022f && phase < 0.35f) out = Hex(0x30353D);
        return true;
    }
    if (r > RIM) {
        out = Hex(0x3B414A);  // the rim's lip in the tyre
        return true;
    }
    // The rim: brushed silver, lighter at the top, with five spokes and dark gaps between them.
    out = Mix(Hex(0x9EA7B1), Hex(0xF1F4F7), (dy / RIM + 1.0f) * 0.5f);
    constexpr float HUB = 0.062f, SPOKE_HALF_WIDTH = 0.034f, GAP_OUTER = RIM - 0.028f;
    if (r > HUB + 0.02f && r < GAP_OUTER) {
        float nearest = 1.0f;
        for (int i = 0; i < 5; ++i) {
            const float a = std::numbers::pi_v<float> / 2 + static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 5;
            const float ux = std::cos(a), uy = std::sin(a);
            const float along = dx * ux + dy * uy;
            const float across = std::fabs(dx * uy - dy * ux);
            if (along > 0) nearest = std::min(nearest, across);
        }
        // Spokes widen towards the rim, as cast wheels do.
        if (nearest > SPOKE_HALF_WIDTH * (0.8f + 1.6f * r)) out = Mix(Hex(0x23272D), Hex(0x3A3F47), r / RIM);
    }
    if (r < HUB) out = Hex(0xFF7A1A);
    if (r < 0.026f) out = Hex(0x2A2E35);
    return true;
}

}  // namespace

engine::FramePixels DrawIcon(int size) {
    size = std::max(size, 8);
    engine::FramePixels pixels;
    pixels.width = size;
    pixels.height = size;
    pixels.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    constexpr int SAMPLES = 5;  // per pixel edge: 25 samples smooth the edges at any size
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0;
            int inside = 0;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const float x = (static_cast<float>(px) + (sx + 0.5f) / SAMPLES) / static_cast<float>(size) - 0.5f;
                    const float y = (static_cast<float>(py) + (sy + 0.5f) / SAMPLES) / static_cast<float>(size) - 0.5f;
                    Rgb c{};
                    if (!Sample(x, y, c)) continue;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++inside;
                }
            }
            uint8_t* out = &pixels.rgba[(static_cast<size_t>(py) * size + px) * 4];
            if (inside == 0) continue;
            // Colours are averaged over the samples inside the tile (not premultiplied), and the
            // share of samples inside is the alpha.
            auto channel = [&](float sum) {
                return static_cast<uint8_t>(std::lround(std::clamp(sum / static_cast<float>(inside), 0.0f, 1.0f) * 255.0f));
            };
            out[0] = channel(r);
            out[1] = channel(g);
            out[2] = channel(b);
            out[3] = static_cast<uint8_t>(std::lround(255.0f * static_cast<float>(inside) / (SAMPLES * SAMPLES)));
        }
    }
    return pixels;
}

}  // namespace camber
