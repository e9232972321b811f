/*
 * Keeps sub-meshes as ranges of one shared index buffer, appended by AddSubMesh and viewed through
 * Triangles. Bounds stay as they were until RecalculateBounds runs, and Validate reports only the
 * first mismatch it meets.
 */
#include "engine/render/mesh.h"

namespace engine {

std::span<const uint32_t> Mesh::Triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return {};
    const SubMesh& s = subMeshes[static_cast<size_t>(subMesh)];
    // Widened before adding: in 32 bits, start 4294967295 plus count 3 would wrap to 2 and pass.
    if (static_cast<size_t>(s.indexStart) + s.indexCount > indices.size()) return {};
    // The span views indices directly, so it dangles once that vector reallocates.
    return std::span<const uint32_t>(indices).subspan(s.indexStart, s.indexCount);
}

int Mesh::AddSubMesh(std::span<const uint32_t> triangles) {
    SubMesh s;
    // Taken before the insert: with 6 indices stored, 3 new ones become the range 6 to 8.
    s.indexStart = static_cast<uint32_t>(indices.size());
    s.indexCount = static_cast<uint32_t>(triangles.size());
    indices.insert(indices.end(), triangles.begin(), triangles.end());
    subMeshes.push_back(s);
    return subMeshCount() - 1;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = Bounds{};
        return;
    }
    // Starting at a real vertex keeps the default box out of the result.
    bounds.SetMinMax(positions.front(), positions.front());
    for (const Vector3& p : positions) bounds.Encapsulate(p);
}

std::string Mesh::Validate() const {
    const size_t n = positions.size();
    if (!normals.empty() && normals.size() != n)
        return "has " + std::to_string(normals.size()) + " normals for " + std::to_string(n) + " positions";
    if (!uvs.empty() && uvs.size() != n)
        return "has " + std::to_string(uvs.size()) + " uvs for " + std::to_string(n) + " positions";
    if (indices.size() % 3 != 0) return "has " + std::to_string(indices.size()) + " indices, not whole triangles";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + " but there are " +
                   std::to_string(n) + " positions";
    for (size_t s = 0; s < subMeshes.size(); ++s) {
        const SubMesh& sub = subMeshes[s];
        if (sub.indexCount % 3 != 0 || static_cast<size_t>(sub.indexStart) + sub.indexCount > indices.size())
            return "sub-mesh " + std::to_string(s) + " lies outside the index buffer";
    }
    return {};
}

}  // namespace engine
