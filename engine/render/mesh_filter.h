#pragma once
// MeshFilter: the mesh a MeshRenderer on the same object draws.

#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter&) = default;
    // Out of line, with the type's registration, so that using the type links the registration.
    ~MeshFilter() override;
    // Shared: meshes are built once from parameters and drawn by every object that uses them.
    std::shared_ptr<Mesh> sharedMesh;

    template <class F> void Fields(F&& f) { f("sharedMesh", sharedMesh); }
};

}  // namespace engine
