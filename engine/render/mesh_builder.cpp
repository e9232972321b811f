#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {
constexpr const char* LOG = "render";

float Size(float v, const char* builder, const char* what) {
    if (std::isfinite(v) && v >= 0.0f) return v;
    Log::ErrorFormat(LOG, "{0} mesh: {1} {2} is not a size, using 0", builder, what, v);
    return 0.0f;
}

// Collects the triangles of one sub-mesh while vertices go straight into the mesh.
struct Part {
    Mesh& mesh;
    std::vector<uint32_t> triangles;

    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.uvs.push_back(uv);
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    }

    // Adds (a, b, c), wound so that its front faces the side `facing` points to.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 facing) {
        const Vector3& pa = mesh.positions[a];
        const Vector3 face = Vector3::Cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
        if (Vector3::Dot(face, facing) < 0.0f) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }

    // A flat quad with corners origin, origin + u, origin + v, origin + u + v, facing n.
    void Quad(Vector3 origin, Vector3 u, Vector3 v, Vector3 n, Vector2 uvScale = {1, 1}) {
        const uint32_t i0 = Vertex(origin, n, {0, 0});
        const uint32_t i1 = Vertex(origin + u, n, {uvScale.x, 0});
        const uint32_t i2 = Vertex(origin + v, n, {0, uvScale.y});
        const uint32_t i3 = Vertex(origin + u + v, n, {uvScale.x, uvScale.y});
        Triangle(i0, i3, i1, n);
        Triangle(i3, i0, i2, n);
    }

    void Finish() { mesh.AddSubMesh(triangles); }
};

// The six faces of a box, or only those whose outward normal passes the filter.
template <class Filter>
void BoxFaces(Part& part, Vector3 center, Vector3 size, Filter&& keep) {
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {{size.x, 0, 0}, {0, size.y, 0}, {0, 0, size.z}};
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n{};
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
            if (!keep(n)) continue;
            const Vector3 faceCenter = center + Vector3::Scale(n, h);
            part.Quad(faceCenter - u * 0.5f - v * 0.5f, u, v, n);
        }
    }
}

std::shared_ptr<Mesh> Finished(std::shared_ptr<Mesh> mesh) {
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(Vector3 size) {
    size = {Size(size.x, "Box", "x"), Size(size.y, "Box", "y"), Size(size.z, "Box", "z")};
    auto mesh = std::make_shared<Mesh>("Box");
    Part part{*mesh, {}};
    BoxFaces(part, Vector3::Zero(), size, [](Vector3) { return true; });
    part.Finish();
    return Finished(mesh);
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float width, int segments) {
    radius = Size(radius, "Cylinder", "radius");
    width = Size(width, "Cylinder", "width");
    segments = std::clamp(segments, 3, 256);
    auto mesh = std::make_shared<Mesh>("Cylinder");
    Part part{*mesh, {}};
    const float hw = width * 0.5f;
    auto radial = [&](int i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        return Vector3{0, std::cos(a), std::sin(a)};
    };
    // Side: a ring at each end, the seam vertex repeated so u runs 0..1 round the tread.
    const uint32_t side = static_cast<uint32_t>(mesh->positions.size());
    for (int i = 0; i <= segments; ++i) {
        const Vector3 n = radial(i);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        part.Vertex(Vector3{-hw, 0, 0} + n * radius, n, {u, 0});
        part.Vertex(Vector3{hw, 0, 0} + n * radius, n, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = side + 2 * static_cast<uint32_t>(i);
        const Vector3 facing = (radial(i) + radial(i + 1)).Normalized();
        part.Triangle(a, a + 1, a + 2, facing);
        part.Triangle(a + 1, a + 3, a + 2, facing);
    }
    // Caps: a fan round a centre vertex at each end, uvs a disc in the unit square.
    for (float sign : {-1.0f, 1.0f}) {
        const Vector3 n{sign, 0, 0};
        const uint32_t center = part.Vertex({sign * hw, 0, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i < segments; ++i) {
            const Vector3 r = radial(i);
            part.Vertex(Vector3{sign * hw, 0, 0} + r * radius, n, {0.5f + 0.5f * r.z, 0.5f + 0.5f * r.y});
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = center + 1 + static_cast<uint32_t>(i);
            const uint32_t b = center + 1 + static_cast<uint32_t>((i + 1) % segments);
            part.Triangle(center, a, b, n);
        }
    }
    part.Finish();
    return Finished(mesh);
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth) {
    width = Size(width, "Plane", "width");
    depth = Size(depth, "Plane", "depth");
    auto mesh = std::make_shared<Mesh>("Plane");
    Part part{*mesh, {}};
    part.Quad({-width * 0.5f, 0, -depth * 0.5f}, {width, 0, 0}, {0, 0, depth}, Vector3::Up());
    part.Finish();
    return Finished(mesh);
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
    width = Size(width, "Quad", "width");
    height = Size(height, "Quad", "height");
    auto mesh = std::make_shared<Mesh>("Quad");
    Part part{*mesh, {}};
    part.Quad({-width * 0.5f, -height * 0.5f, 0}, {width, 0, 0}, {0, height, 0}, {0, 0, -1});
    part.Finish();
    return Finished(mesh);
}

std::shared_ptr<Mesh> MeshBuilder::CarBody(float length, float width, float height) {
    length = Size(length, "CarBody", "length");
    width = Size(width, "CarBody", "width");
    height = Size(height, "CarBody", "height");
    auto mesh = std::make_shared<Mesh>("CarBody");
    // The lower body takes a little over half the height; the cabin is narrower, about half the
    // length and sits slightly behind the middle, as on a saloon.
    const float lowerHeight = height * 0.55f;
    const Vector3 lowerSize{width, lowerHeight, length};
    const Vector3 lowerCenter{0, lowerHeight * 0.5f, 0};
    const Vector3 cabinSize{width * 0.9f, height - lowerHeight, length * 0.5f};
    const Vector3 cabinCenter{0, lowerHeight + cabinSize.y * 0.5f, -length * 0.05f};

    Part body{*mesh, {}};
    BoxFaces(body, lowerCenter, lowerSize, [](Vector3) { return true; });
    BoxFaces(body, cabinCenter, cabinSize, [](Vector3 n) { return n.y > 0.5f; });  // roof
    body.Finish();

    Part glass{*mesh, {}};
    BoxFaces(glass, cabinCenter, cabinSize, [](Vector3 n) { return n.y == 0.0f; });  // windows
    glass.Finish();
    return Finished(mesh);
}

std::shared_ptr<Mesh> MeshBuilder::Ribbon(std::span<const Vector3> points, float width) {
    width = Size(width, "Ribbon", "width");
    auto mesh = std::make_shared<Mesh>("Ribbon");
    Part part{*mesh, {}};

    std::vector<Vector3> path;
    for (const Vector3& p : points)
        if (path.empty() || Vector3::Distance(path.back(), p) > 1e-4f) path.push_back(p);
    if (path.size() < 2) {
        Log::Warning(LOG, "Ribbon mesh needs at least two distinct points");
        part.Finish();
        return Finished(mesh);
    }

    // Right-hand side of travel in the horizontal plane; a vertical step keeps the previous one.
    auto horizontalRight = [](Vector3 dir, Vector3 fallback) {
        Vector3 r = Vector3::Cross(Vector3::Up(), dir);
        r.y = 0;
        return r.SqrMagnitude() > 1e-8f ? r.Normalized() : fallback;
    };
    const float half = width * 0.5f;
    float along = 0.0f;  // metres travelled so far
    Vector3 right = Vector3::Right();
    for (size_t i = 0; i < path.size(); ++i) {
        const Vector3 in = i > 0 ? (path[i] - path[i - 1]).Normalized() : Vector3{};
        const Vector3 out = i + 1 < path.size() ? (path[i + 1] - path[i]).Normalized() : Vector3{};
        const Vector3 sum = in + out;
        const Vector3 dir = sum.SqrMagnitude() > 1e-8f ? sum.Normalized() : (i + 1 < path.size() ? out : in);
        right = horizontalRight(dir, right);
        // Widen a bend so both neighbouring segments keep the full width, within reason.
        float miter = 1.0f;
        if (i > 0 && i + 1 < path.size()) {
            const float c = Vector3::Dot(right, horizontalRight(out, right));
            miter = c > 0.25f ? 1.0f / c : 4.0f;
        }
        Vector3 normal = Vector3::Cross(dir, right).Normalized();
        if (normal.SqrMagnitude() < 0.5f) normal = Vector3::Up();
        if (i > 0) along += Vector3::Distance(path[i], path[i - 1]);
        const float v = width > 0.0f ? along / width : 0.0f;
        part.Vertex(path[i] - right * (half * miter), normal, {0, v});
        part.Vertex(path[i] + right * (half * miter), normal, {1, v});
    }
    for (uint32_t i = 0; i + 1 < path.size(); ++i) {
        const uint32_t a = 2 * i;
        const Vector3 facing = mesh->normals[a];
        part.Triangle(a, a + 2, a + 1, facing);
        part.Triangle(a + 1, a + 2, a + 3, facing);
    }
    part.Finish();
    return Finished(mesh);
}

}  // namespace engine
