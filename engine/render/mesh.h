#pragma once
// A triangle mesh as plain arrays, for the renderer to upload. Positions in metres in the
// object's space (left-handed, Y up, Z forward). Front faces wind clockwise seen from the side
// their normal points to: for a triangle (a, b, c) Cross(b - a, c - a) points out of the face.
// One index buffer holds every sub-mesh; sub-mesh i is drawn with the renderer's material i.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/bounds.h"

namespace engine {

class Mesh {
public:
    // A range of the index buffer: indexCount indices (a multiple of 3) from indexStart.
    struct SubMesh {
        uint32_t indexStart = 0;
        uint32_t indexCount = 0;
    };

    Mesh() = default;
    explicit Mesh(std::string name_) : name(std::move(name_)) {}

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one per position, unit length
    std::vector<Vector2> uvs;      // one per position
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    Bounds bounds;  // of positions; kept by RecalculateBounds

    int vertexCount() const { return static_cast<int>(positions.size()); }
    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    // The indices of one sub-mesh; empty for an index outside 0..subMeshCount()-1.
    std::span<const uint32_t> Triangles(int subMesh) const;

    // Appends a sub-mesh of these triangle indices (into positions) and returns its index.
    int AddSubMesh(std::span<const uint32_t> triangles);

    void RecalculateBounds();

    // "" when the arrays agree (attribute counts, whole triangles, indices in range, sub-mesh
    // ranges inside the index buffer); otherwise what is wrong, for the log.
    std::string Validate() const;
};

}  // namespace engine
