#pragma once
// Meshes built from parameters (the game ships no model files). Every builder returns a new
// mesh with normals, uvs and bounds filled in. Sizes in metres; a negative or non-finite size is
// logged and read as 0, so bad content gives an empty-looking mesh rather than a broken one.

#include <memory>
#include <span>

#include "engine/math/vector.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshBuilder {
public:
    // Box centred on the origin; one sub-mesh.
    static std::shared_ptr<Mesh> Box(Vector3 size);
    // Cylinder centred on the origin with its axis along X (a wheel: radius, width across the
    // car). segments is clamped to 3..256. One sub-mesh.
    static std::shared_ptr<Mesh> Cylinder(float radius, float width, int segments = 24);
    // Horizontal plane on XZ centred on the origin, facing up. One sub-mesh.
    static std::shared_ptr<Mesh> Plane(float width, float depth);
    // Quad on XY centred on the origin, facing -Z (towards a camera in front of it). One sub-mesh.
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
    // A simple car: a lower body box and a cabin box on top of it, set back a little. Length
    // along Z, width along X; the body stands on y = 0 and reaches y = height. Sub-mesh 0 is the
    // body (lower box and cabin roof), sub-mesh 1 the glass (the cabin's four sides).
    static std::shared_ptr<Mesh> CarBody(float length, float width, float height);
    // A flat strip of the given width along a polyline (a road), facing up; u runs 0..1 across
    // from left to right, v along the strip in units of width. Repeated points are skipped; fewer
    // than two distinct points give a mesh with one empty sub-mesh. One sub-mesh.
    static std::shared_ptr<Mesh> Ribbon(std::span<const Vector3> points, float width);
};

}  // namespace engine
