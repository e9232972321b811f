// The icon is a picture at every size: a tile with see-through corners and a wheel on it.
#include <gtest/gtest.h>

#include <set>

#include "app/icon.h"

namespace {

TEST(Icon, ATileWithClearCornersAndAWheelInTheMiddle) {
    for (int size : {16, 48, 256}) {
        const engine::FramePixels icon = camber::DrawIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(size) * size * 4);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(icon.At(x, y).a, 0) << size << ": corner " << x << "," << y;
        const auto middle = icon.At(size / 2, size / 2);
        EXPECT_EQ(middle.a, 255) << size;
        // The top edge of the tile is orange: red high, blue low.
        const auto top = icon.At(size / 2, size - 1 - size / 16);
        EXPECT_EQ(top.a, 255) << size;
        EXPECT_GT(top.r, 200) << size;
        EXPECT_LT(top.b, 100) << size;
        // The tyre, below the middle, is dark.
        const auto tyre = icon.At(size / 2, size / 2 + static_cast<int>(0.055 * size) - static_cast<int>(0.27 * size));
        EXPECT_LT(tyre.r + tyre.g + tyre.b, 200) << size;
        std::set<uint32_t> colours;
        for (size_t i = 0; i < icon.rgba.size(); i += 4)
            colours.insert(icon.rgba[i] << 16 | icon.rgba[i + 1] << 8 | icon.rgba[i + 2]);
        EXPECT_GT(colours.size(), size >= 48 ? 50u : 20u) << size << ": a picture, not a flat fill";
    }
}

}  // namespace
