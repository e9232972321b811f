/*
 * Checks generated textures by measuring their pixels instead of comparing them with stored
 * pictures. A test builds a texture from a name, a size and a few parameters, samples it through
 * At or GetPixel, and often reduces the colours to one number with Brightness. Many limits are
 * loose, so wear and noise may move a pixel, while a missing line, border or highlight fails.
 * Checks on lettering depend on the shared text rasterizer having a font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/procedural_texture.h"
#include "engine/render/text_rasterizer.h"

namespace engine {
namespace {

// Scales u and v from 0..1 to a pixel by truncation: on a 512 texture u 0.085 is 43.52, so column
// 43. Both must stay below 1, since 1.0 would give an index equal to the width or height, one past
// the last pixel.
Color At(const Texture& t, float u, float v) {
    return t.GetPixel(static_cast<int>(u * static_cast<float>(t.width())), static_cast<int>(v * static_cast<float>(t.height())));
}

// A plain mean that ignores alpha, so the colour stored in a transparent pixel counts like any
// other; tests that care about coverage read the alpha separately.
float Brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }

TEST(RenderProceduralTexture, TexturesAreTheSameForTheSameSeedAndDifferOtherwise) {
    EXPECT_EQ(ProceduralTexture::Road("a", 128, 7)->pixels(), ProceduralTexture::Road("b", 128, 7)->pixels());
    EXPECT_NE(ProceduralTexture::Road("a", 128, 7)->pixels(), ProceduralTexture::Road("a", 128, 8)->pixels());
    EXPECT_EQ(ProceduralTexture::Grass("a", 64, 3)->pixels(), ProceduralTexture::Grass("a", 64, 3)->pixels());
    EXPECT_NE(ProceduralTexture::Grass("a", 64, 3)->pixels(), ProceduralTexture::Grass("a", 64, 4)->pixels());
}

TEST(RenderProceduralTexture, RoadShowsKerbsEdgeLinesAndDashedLaneLinesWhereTheLayoutPutsThem) {
    const RoadTextureLayout layout;  // two lanes, two dashes a tile, half of each painted
    auto road = ProceduralTexture::Road("road", 512, 7, layout);
    const Color asphaltMiddle = At(*road, 0.3f, 0.5f);
    EXPECT_LT(Brightness(asphaltMiddle), 0.4f);
    // Two dashes a tile make the pattern repeat every 0.5 of v. So v 0.1 and 0.6, one period
    // apart, both hit a dash, and 0.35, half a period on from 0.1, hits the gap. Kerb rows get no
    // brightness check in the loop because their colour depends on the block.
    const struct {
        float u, v;
        ProceduralTexture::RoadMark mark;
    } cases[] = {
        {0.5f, 0.1f, ProceduralTexture::RoadMark::LaneLine},   // a dash
        {0.5f, 0.35f, ProceduralTexture::RoadMark::Asphalt},   // the gap after it
        {0.5f, 0.6f, ProceduralTexture::RoadMark::LaneLine},   // the second dash
        {0.085f, 0.4f, ProceduralTexture::RoadMark::EdgeLine},
        {0.915f, 0.9f, ProceduralTexture::RoadMark::EdgeLine},
        {0.02f, 0.01f, ProceduralTexture::RoadMark::Kerb},
        {0.98f, 0.2f, ProceduralTexture::RoadMark::Kerb},
        {0.25f, 0.25f, ProceduralTexture::RoadMark::Asphalt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
        EXPECT_EQ(ProceduralTexture::RoadMarkAt(layout, c.u, c.v), c.mark);
        const Color pixel = At(*road, c.u, c.v);
        if (c.mark == ProceduralTexture::RoadMark::LaneLine || c.mark == ProceduralTexture::RoadMark::EdgeLine) {
            EXPECT_GT(Brightness(pixel), 0.6f);  // paint, worn in places but still bright
        }
        if (c.mark == ProceduralTexture::RoadMark::Asphalt) {
            EXPECT_LT(Brightness(pixel), 0.4f);
        }
    }
    // Kerb blocks alternate red and white along the road.
    bool red0 = false, red1 = false;
    ProceduralTexture::RoadMarkAt(layout, 0.02f, 0.01f, &red0);
    ProceduralTexture::RoadMarkAt(layout, 0.02f, 0.01f + 1.0f / static_cast<float>(layout.kerbStripes), &red1);
    EXPECT_NE(red0, red1);
    // Which of the two blocks is red is left to the layout; the sample follows the flag. A white
    // block has r close to g and would fail the ratio below.
    const Color redBlock = At(*road, 0.02f, red0 ? 0.01f : 0.01f + 1.0f / static_cast<float>(layout.kerbStripes));
    EXPECT_GT(redBlock.r, 2.0f * redBlock.g);
}

TEST(RenderProceduralTexture, GroundTexturesTileWithoutASeam) {
    // The noise repeats at its period, so a texture's left column continues its right one.
    for (float y : {0.3f, 2.7f, 5.5f}) EXPECT_NEAR(ProceduralTexture::TilingNoise(0.4f, y, 8, 6, 1), ProceduralTexture::TilingNoise(8.4f, y + 6, 8, 6, 1), 1e-5f);
    auto grass = ProceduralTexture::Grass("grass", 128, 3);
    // seam sums the jumps from the last column to the first, inside those between two neighbours
    // in the middle. A picture that tiles has similar amounts of both. The added 1.0 is under
    // 0.008 a row over 128 rows, and keeps a smooth middle from making the limit too tight.
    float seam = 0, inside = 0;
    for (int y = 0; y < 128; ++y) {
        seam += std::fabs(Brightness(grass->GetPixel(127, y)) - Brightness(grass->GetPixel(0, y)));
        inside += std::fabs(Brightness(grass->GetPixel(63, y)) - Brightness(grass->GetPixel(64, y)));
    }
    EXPECT_LT(seam, inside * 2.0f + 1.0f);
    const Color g = grass->GetPixel(10, 10);
    EXPECT_GT(g.g, g.r);
    EXPECT_GT(g.g, g.b);
}

TEST(RenderProceduralTexture, LogoIsAPictureNotAFlatRectangle) {
    auto logo = ProceduralTexture::Logo("logo", 512, 200);
    double sum[3] = {}, sq[3] = {};
    int opaque = 0, clear = 0, orange = 0, light = 0;
    const int n = logo->width() * logo->height();
    for (int y = 0; y < logo->height(); ++y)
        for (int x = 0; x < logo->width(); ++x) {
            const Color c = logo->GetPixel(x, y);
            // Weighting by alpha makes fully transparent pixels count as black, whatever colour
            // they store.
            const float ch[3] = {c.r * c.a, c.g * c.a, c.b * c.a};
            for (int k = 0; k < 3; ++k) sum[k] += ch[k], sq[k] += ch[k] * ch[k];
            opaque += c.a > 0.95f;
            clear += c.a < 0.05f;
            orange += c.a > 0.95f && c.r > 0.8f && c.g > 0.4f && c.g < 0.7f && c.b < 0.3f;
            light += c.a > 0.95f && c.r > 0.9f && c.g > 0.75f && c.b > 0.5f && x > 200;
        }
    double variance = 0;
    // Mean of the squares minus square of the mean, added up over the channels. A channel at 0.5
    // throughout gives 0.25 - 0.25 = 0; one that is 0 in half the pixels and 1 in the rest gives
    // 0.5 - 0.25 = 0.25.
    for (int k = 0; k < 3; ++k) variance += sq[k] / n - (sum[k] / n) * (sum[k] / n);
    EXPECT_GT(variance, 0.02);  // a flat rectangle has none
    EXPECT_GT(opaque, n / 10);
    EXPECT_GT(clear, n / 5);  // a shape on a transparent ground
    EXPECT_GT(orange, 100);   // the road mark and the hub
    if (TextRasterizer::Shared().Available()) {
        EXPECT_GT(light, 500);  // the word beside the wheel
    }
    // The wheel's middle is the hub, its rim a tyre: different colours along one radius.
    const Color hub = logo->GetPixel(100 + 9, 110), tyreEdge = logo->GetPixel(100 + 56, 110);
    EXPECT_GT(std::fabs(Brightness(hub) - Brightness(tyreEdge)), 0.3f);
}

TEST(RenderProceduralTexture, FinishBallsShowTheirFinish) {
    const Color red{0.8f, 0.1f, 0.1f, 1};
    auto brightest = [](const Texture& t) {
        float best = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) best = std::max(best, Brightness(t.GetPixel(x, y)));
        return best;
    };
    // Neighbour-to-neighbour change across the middle row: flakes and weave make it rough.
    auto roughness = [](const Texture& t) {
        float sum = 0;
        const int y = t.height() / 2;
        // Only the middle half of the row is compared, x 16 to 48 at size 64, because the step
        // from ball to clear ground at the edges would swamp the finish.
        for (int x = t.width() / 4; x < t.width() * 3 / 4; ++x)
            sum += std::fabs(Brightness(t.GetPixel(x, y)) - Brightness(t.GetPixel(x + 1, y)));
        return sum;
    };
    auto paint = ProceduralTexture::Symbol("p", 64, "paint", red);
    auto matte = ProceduralTexture::Symbol("m", 64, "matte", red);
    auto metallic = ProceduralTexture::Symbol("f", 64, "metallic", red);
    auto carbon = ProceduralTexture::Symbol("c", 64, "carbon", red);
    EXPECT_GT(brightest(*paint), brightest(*matte) + 0.2f);  // the highlight
    EXPECT_GT(roughness(*metallic), 2.0f * roughness(*paint));
    EXPECT_GT(roughness(*carbon), 2.0f * roughness(*paint));
    EXPECT_LT(paint->GetPixel(1, 1).a, 0.05f);  // a ball on a clear ground
    EXPECT_GT(paint->GetPixel(32, 32).a, 0.95f);
    // An unknown kind still gives a picture, of the plain colour.
    EXPECT_FLOAT_EQ(ProceduralTexture::Symbol("x", 8, "anvil", red)->GetPixel(4, 4).r, 204.0f / 255.0f);
}

TEST(RenderProceduralTexture, PlateCarriesItsTextOnAWhitePlate) {
    auto plate = ProceduralTexture::Plate("plate", 128, "CMB 42");
    EXPECT_LT(plate->GetPixel(64, 10).a, 0.05f);  // clear above and below the plate
    EXPECT_GT(Brightness(plate->GetPixel(12, 64)), 0.85f);  // white inside its border
    EXPECT_LT(Brightness(plate->GetPixel(64, 40)), 0.2f);   // the border
    // Skipping leaves the test here, so the checks that need letters come last and the plate
    // itself is checked either way.
    if (!TextRasterizer::Shared().Available()) GTEST_SKIP() << "no font for the letters";
    int ink = 0;
    // The window stays inside the border, which is dark too and would otherwise be counted as ink.
    for (int y = 45; y < 83; ++y)
        for (int x = 10; x < 118; ++x) ink += Brightness(plate->GetPixel(x, y)) < 0.4f;
    EXPECT_GT(ink, 150);
    EXPECT_NE(ProceduralTexture::Plate("a", 128, "CMB 42")->pixels(), ProceduralTexture::Plate("b", 128, "XYZ 99")->pixels());
}

}  // namespace
}  // namespace engine
