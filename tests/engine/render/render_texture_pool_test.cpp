/*
 * Follows textures through the pool: taken, released, matched to a later request by size and
 * depth, and dropped after enough idle frames. The pool is static, so the test clears it before
 * and after to keep its counts its own, and it needs a Runtime because running frames is what ages
 * the free textures.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/render_texture_pool.h"

namespace engine {
namespace {

TEST(RenderTexturePoolTest, ReleasedTexturesOfTheSameSizeAreReusedAndUnusedOnesLetGo) {
    Runtime runtime;
    RenderTexturePool::Clear();
    auto a = RenderTexturePool::GetTemporary(640, 360, 24);
    auto b = RenderTexturePool::GetTemporary(640, 360, 24);
    EXPECT_NE(a, b);  // a texture in use is never handed out twice
    EXPECT_EQ(a->width(), 640);
    EXPECT_EQ(a->height(), 360);
    EXPECT_EQ(a->depthBits(), 24);
    RenderTexturePool::ReleaseTemporary(a);
    RenderTexturePool::ReleaseTemporary(a);  // twice: ignored
    EXPECT_EQ(RenderTexturePool::GetTemporary(640, 360, 32), a);  // 32 bits ask for the deepest buffer
    RenderTexturePool::ReleaseTemporary(a);
    auto half = RenderTexturePool::GetTemporary(320, 180, 24);
    EXPECT_NE(half, a);
    auto noDepth = RenderTexturePool::GetTemporary(640, 360, 0);
    EXPECT_NE(noDepth, a);
    // b, half and noDepth are out; a is the free one.
    EXPECT_EQ(RenderTexturePool::InUseCount(), 3u);
    EXPECT_EQ(RenderTexturePool::FreeCount(), 1u);

    for (auto& t : {b, half, noDepth}) RenderTexturePool::ReleaseTemporary(t);
    for (int i = 0; i <= RenderTexturePool::UNUSED_FRAMES; ++i) runtime.RunFrame();
    // Had the four released textures stayed, this would reuse one and leave three free.
    auto again = RenderTexturePool::GetTemporary(640, 360, 24);
    EXPECT_EQ(RenderTexturePool::FreeCount(), 0u);
    EXPECT_EQ(RenderTexturePool::InUseCount(), 1u);
    RenderTexturePool::ReleaseTemporary(again);
    RenderTexturePool::Clear();
    EXPECT_EQ(RenderTexturePool::FreeCount(), 0u);
}

}  // namespace
}  // namespace engine
