/*
 * Swaps the sprite of loadImage for the one at the requested index, once the index has passed a
 * range check.
 */
#include "game/shell/loading_image.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"

namespace {
constexpr const char* LOG = "shell";
}  // namespace

ENGINE_COMPONENT(LoadingImage);
ENGINE_BIND_METHOD(LoadingImage, InitImage);

void LoadingImage::InitImage(int map) {
    // With an empty list even index 0 is refused; negatives must go before the cast to size_t
    // below.
    if (map < 0 || map >= static_cast<int>(mapSprites.size())) {
        engine::Log::ErrorFormat(LOG, "No map picture {0} (there are {1}) on {2}", map,
                                 static_cast<int>(mapSprites.size()), name());
        return;
    }
    if (loadImage) loadImage->sprite = mapSprites[static_cast<size_t>(map)];
}
