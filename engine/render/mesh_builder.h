#pragma once
// Meshes built from parameters (the game ships no model files). Every builder returns a new
// mesh with normals, uvs and bounds filled in. Sizes in metres; a negative or non-finite size is
// logged and read as 0, so bad content gives an empty-looking mesh rather than a broken one.

#include <memory>
#include <span>
#include <string>

#include "engine/math/vector.h"
#include "engine/render/mesh.h"

namespace engine {

// The shape of a car body: its size, where the wheels sit (for the arches) and the cut of its
// glasshouse. Wheel figures are in the body's own space: the axles lie at z = +-wheelBase / 2,
// wheelHeight above the body's bottom. A zero wheelBase or wheelRadius is derived from the size.
struct CarBodyShape {
    float length = 4.5f, width = 1.8f, height = 1.4f;
    float wheelBase = 0.0f;    // metres between the axles; 0: 62% of the length
    float wheelRadius = 0.0f;  // metres; 0: 24% of the height
    float wheelHeight = 0.17f; // metres from the body's bottom to the axles
    // "sedan" (the default), "coupe" (low short roof, long rear screen), "hatch" (steep tail),
    // "suv" (tall, square glasshouse). An unknown style is logged and read as "sedan".
    std::string style = "sedan";
};

// Rim designs, each recognisable at a glance from the side of the car.
enum class RimStyle {
    Classic,  // a pressed dish with a raised ring and round vents
    Spoke,    // many thin spokes
    Sport,    // five wide spokes
    Turbine,  // curved blades like a fan
};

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
    // A box with its edges rounded to radius (clamped to 45% of the smallest side), smooth normals
    // on the rounded edges. One sub-mesh.
    static std::shared_ptr<Mesh> RoundedBox(Vector3 size, float radius, int edgeSegments = 3);
    // A car body: a lower body with rounded edges, a rounded nose and tail and arches cut over
    // the wheels, and a glasshouse on top with sloping screens and a narrower roof. Length along
    // Z (front at +Z), width along X; the body stands on y = 0 and reaches y = height; the lower
    // body's top (the belt line, where hood and trunk lie) is at 55% of the height. Sub-mesh 0 is
    // the paint (lower body, roof, pillars), sub-mesh 1 the glass (side windows and screens).
    // Both parts are closed surfaces.
    static std::shared_ptr<Mesh> CarBody(const CarBodyShape& shape);
    static std::shared_ptr<Mesh> CarBody(float length, float width, float height);
    // A tyre: a ring round the X axis of outer radius `radius` and width `width`, with a flat
    // tread, rounded shoulders and sidewalls down to the rim seat (60% of the radius). segments
    // (clamped to 24..256) is the count round the axle. One sub-mesh, closed.
    static std::shared_ptr<Mesh> Tyre(float radius, float width, int segments = 32);
    // A rim round the X axis: a barrel of outer radius `radius` and width `width`, and the face
    // of the style in the middle plane (seen alike from either side of the car, as the same
    // wheel model serves both). One sub-mesh.
    static std::shared_ptr<Mesh> Rim(float radius, float width, RimStyle style, int segments = 32);
    // A flat strip of the given width along a polyline (a road), facing up; u runs 0..1 across
    // from left to right, v along the strip in units of width. Repeated points are skipped; fewer
    // than two distinct points give a mesh with one empty sub-mesh. One sub-mesh.
    static std::shared_ptr<Mesh> Ribbon(std::span<const Vector3> points, float width);
};

}  // namespace engine
