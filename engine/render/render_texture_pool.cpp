/*
 * Keeps one list of render textures, each marked as taken or free. GetTemporary drops stale free
 * entries, then hands out a free one of matching size and depth or adds a new one already marked
 * as taken. ReleaseTemporary only clears the mark and stamps the frame, so the entry stays listed
 * for a later request.
 */
#include "engine/render/render_texture_pool.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/process_state.h"
#include "engine/core/time.h"

namespace engine {

namespace {

struct PooledTexture {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
    int64_t releasedFrame = 0;
};

std::vector<PooledTexture>& Pool() {
    static std::vector<PooledTexture> pool;
    return pool;
}

// A relaunch of the game starts with an empty pool.
const ProcessState::Registration reset{[] { Pool().clear(); }};

void DropStale() {
    const int64_t now = Time::FrameCount();
    std::erase_if(Pool(), [&](const PooledTexture& p) {
        // Exactly UNUSED_FRAMES is still kept: a texture released at frame 100 survives a request
        // at frame 160 and goes at one from frame 161 on.
        return !p.inUse && now - p.releasedFrame > RenderTexturePool::UNUSED_FRAMES;
    });
}

}  // namespace

std::shared_ptr<RenderTexture> RenderTexturePool::GetTemporary(int width, int height, int depthBits) {
    DropStale();
    // Made first so that the size and depth compare as the texture would clamp them.
    const RenderTexture wanted("", width, height, depthBits);
    for (PooledTexture& p : Pool()) {
        if (p.inUse || p.texture->width() != wanted.width() || p.texture->height() != wanted.height() ||
            p.texture->depthBits() != wanted.depthBits())
            continue;
        p.inUse = true;
        return p.texture;
    }
    // Takes the sizes already clamped in wanted, so a bad request is not logged a second time
    // here.
    auto texture = std::make_shared<RenderTexture>(
        "TempBuffer " + std::to_string(wanted.width()) + "x" + std::to_string(wanted.height()), wanted.width(),
        wanted.height(), wanted.depthBits());
    Pool().push_back({texture, true, 0});
    return texture;
}

void RenderTexturePool::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    for (PooledTexture& p : Pool()) {
        // Skipping free entries makes a second release do nothing, so it cannot restart the stale
        // count.
        if (p.texture != texture || !p.inUse) continue;
        p.inUse = false;
        p.releasedFrame = Time::FrameCount();
        return;
    }
}

size_t RenderTexturePool::InUseCount() {
    return static_cast<size_t>(std::count_if(Pool().begin(), Pool().end(), [](const PooledTexture& p) { return p.inUse; }));
}

size_t RenderTexturePool::FreeCount() { return Pool().size() - InUseCount(); }

void RenderTexturePool::Clear() {
    std::erase_if(Pool(), [](const PooledTexture& p) { return !p.inUse; });
}

}  // namespace engine
