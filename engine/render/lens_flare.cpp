#include "engine/render/lens_flare.h"

#include "engine/core/component_registry.h"

namespace engine {

LensFlare::~LensFlare() = default;
ENGINE_COMPONENT(LensFlare);

}  // namespace engine
