/*
 * Pairs MeshFilter's out-of-line destructor with its component registration in one unit.
 */
#include "engine/render/mesh_filter.h"

#include "engine/core/component_registry.h"

namespace engine {

MeshFilter::~MeshFilter() = default;
ENGINE_COMPONENT(MeshFilter);

}  // namespace engine
