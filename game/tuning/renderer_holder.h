#pragma once
// Marks one material slot of the mesh renderer on the same object, for the tuning controller to
// paint. The tag types (body, glass, wheel renderers) derive from it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/mesh_renderer.h"

class RendererHolder : public engine::Component {
public:
    int32_t materialIndex = 0;  // slot of the renderer's material list

    template <class F> void Fields(F&& f) { f("materialIndex", materialIndex); }

    // The mesh renderer on the same object, or nullptr when there is none.
    engine::MeshRenderer* Renderer() const { return GetComponent<engine::MeshRenderer>(); }
};
