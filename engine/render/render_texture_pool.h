#pragma once
// RenderTexturePool: temporary render textures for effects that need one for a frame. A texture
// taken with GetTemporary belongs to the caller until ReleaseTemporary; a released texture of the
// same size and depth is handed out again instead of a new one, so an effect that takes and
// releases one every frame allocates once. Released textures that nobody took again for
// UNUSED_FRAMES frames are let go (the renderer then frees their GPU copy). Main thread only.

#include <cstddef>
#include <memory>

#include "engine/render/texture.h"

namespace engine {

class RenderTexturePool {
public:
    static constexpr int UNUSED_FRAMES = 60;

    RenderTexturePool() = delete;

    // A texture of width x height with depthBits of depth (as RenderTexture takes them).
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 24);
    // Gives a texture back to the pool; one the pool did not give out, or already released, is
    // ignored.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    // Textures given out and not yet released, and released ones kept for reuse.
    static size_t InUseCount();
    static size_t FreeCount();
    // Lets every free texture go.
    static void Clear();
};

}  // namespace engine
