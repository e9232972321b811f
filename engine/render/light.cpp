/*
 * Defines the light's destructor beside its component registration.
 */
#include "engine/render/light.h"

#include "engine/core/component_registry.h"

namespace engine {

Light::~Light() = default;
ENGINE_COMPONENT(Light);

}  // namespace engine
