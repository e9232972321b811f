#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <array>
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

namespace engine {

namespace {

// Points round a cross-section in the XY plane at depth z: a trapezoid of half-widths xb (at
// yb, the bottom) and xt (at yt, the top) with its corners rounded, bottom corners of radius rb
// and top corners of radius rt, segments steps per corner. Counter-clockwise seen from +Z,
// starting at the bottom of the right-hand side. The ring has 4 * (segments + 1) points; the
// straight run after corner k (0 bottom-right, 1 top-right, 2 top-left, 3 bottom-left) is
// segment k * (segments + 1) + segments: right side, top, left side, bottom.
std::vector<Vector3> Section(float z, float xb, float xt, float yb, float yt, float rb, float rt, int segments) {
    const float h = std::max(yt - yb, 1e-4f);
    const float minHalf = std::max(std::min(xb, xt), 1e-4f);
    rb = std::clamp(rb, 0.002f, std::min(h * 0.45f, minHalf * 0.9f));
    rt = std::clamp(rt, 0.002f, std::min(h * 0.45f, minHalf * 0.9f));
    // Outward normal of the right-hand side, from (xb, yb) up to (xt, yt).
    Vector2 ns{h, -(xt - xb)};
    ns = ns / std::sqrt(ns.x * ns.x + ns.y * ns.y);
    const float side = std::atan2(ns.y, ns.x);
    // Centres of the circles tangent to the side and to the bottom or the top line.
    const Vector2 cb{xb - rb * (1.0f + ns.y) / ns.x, yb + rb};
    const Vector2 ct{xb + (-rt - ns.y * (yt - rt - yb)) / ns.x, yt - rt};
    std::vector<Vector3> ring;
    ring.reserve(static_cast<size_t>(4 * (segments + 1)));
    auto arc = [&](Vector2 c, float r, float from, float to, float mirror) {
        for (int i = 0; i <= segments; ++i) {
            const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
            ring.push_back({mirror * (c.x + r * std::cos(a)), c.y + r * std::sin(a), z});
        }
    };
    const float half = Mathf::PI * 0.5f;
    arc(cb, rb, -half, side, 1.0f);
    arc(ct, rt, side, half, 1.0f);
    // The left half mirrors the right, walked the other way round.
    arc(ct, rt, half, side, -1.0f);
    arc(cb, rb, side, -half, -1.0f);
    return ring;
}

// A closed tube through rings of one size, each a closed loop at a fixed z, stations in
// increasing z, with a flat cap on each end. partOf(station, segment) picks the part that takes
// the quad from station j to j + 1 between ring points i and i + 1; the caps go to capPart.
// Normals are smooth along the tube (area-weighted face normals) and flat on the caps.
template <class PartOf>
void Loft(Mesh& mesh, const std::vector<std::vector<Vector3>>& rings, std::span<Part*> parts, PartOf&& partOf,
          Part& capPart, float vScale) {
    if (rings.size() < 2 || rings[0].size() < 3) return;
    const uint32_t n = static_cast<uint32_t>(rings[0].size());
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    std::vector<Vector3> centres;
    for (const auto& ring : rings) {
        Vector3 c{};
        for (size_t i = 0; i < ring.size(); ++i) {
            c += ring[i];
            mesh.positions.push_back(ring[i]);
            mesh.normals.push_back({});
            mesh.uvs.push_back({static_cast<float>(i) / static_cast<float>(n), ring[i].z * vScale});
        }
        centres.push_back(c / static_cast<float>(ring.size()));
    }
    std::vector<Vector3> accumulated(rings.size() * n);
    for (uint32_t j = 0; j + 1 < rings.size(); ++j) {
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = base + j * n + i, b = base + j * n + (i + 1) % n;
            const uint32_t c = a + n, d = b + n;
            const Vector3 middle = (mesh.positions[a] + mesh.positions[b] + mesh.positions[c] + mesh.positions[d]) * 0.25f;
            const Vector3 facing = middle - (centres[j] + centres[j + 1]) * 0.5f;
            Part& part = *parts[static_cast<size_t>(partOf(static_cast<int>(j), static_cast<int>(i)))];
            for (auto tri : {std::array<uint32_t, 3>{a, d, b}, std::array<uint32_t, 3>{a, c, d}}) {
                part.Triangle(tri[0], tri[1], tri[2], facing);
                const size_t k = part.triangles.size();
                const Vector3& p0 = mesh.positions[part.triangles[k - 3]];
                const Vector3 face = Vector3::Cross(mesh.positions[part.triangles[k - 2]] - p0,
                                                    mesh.positions[part.triangles[k - 1]] - p0);
                for (uint32_t v : tri) accumulated[v - base] += face;
            }
        }
    }
    for (size_t v = 0; v < accumulated.size(); ++v) {
        const Vector3 sum = accumulated[v];
        mesh.normals[base + v] = sum.SqrMagnitude() > 1e-16f ? sum.Normalized() : Vector3::Up();
    }
    // Caps: a fan round the centre of the first and the last ring.
    for (size_t end : {size_t{0}, rings.size() - 1}) {
        const Vector3 n3 = end == 0 ? Vector3::Back() : Vector3::Forward();
        const auto& ring = rings[end];
        Vector3 lo = ring[0], hi = ring[0];
        for (const Vector3& p : ring) lo = Vector3::Min(lo, p), hi = Vector3::Max(hi, p);
        const Vector3 size = hi - lo;
        auto uv = [&](Vector3 p) {
            return Vector2{size.x > 0 ? (p.x - lo.x) / size.x : 0.5f, size.y > 0 ? (p.y - lo.y) / size.y : 0.5f};
        };
        const uint32_t centre = capPart.Vertex(centres[end], n3, uv(centres[end]));
        for (const Vector3& p : ring) capPart.Vertex(p, n3, uv(p));
        for (uint32_t i = 0; i < n; ++i) capPart.Triangle(centre, centre + 1 + i, centre + 1 + (i + 1) % n, n3);
    }
}

// Sorted stations with those closer than a tenth of a millimetre merged.
std::vector<float> Stations(std::vector<float> z) {
    std::sort(z.begin(), z.end());
    std::vector<float> out;
    for (float v : z)
        if (out.empty() || v - out.back() > 1e-4f) out.push_back(v);
    return out;
}

// A six-faced solid through eight corners (c[0..3] one end, c[4..7] the other, both ends
// walked the same way round), with flat faces facing away from its centre.
void Block(Part& part, const std::array<Vector3, 8>& c) {
    Vector3 centre{};
    for (const Vector3& p : c) centre += p;
    centre = centre / 8.0f;
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
        const Vector3 p0 = c[f[0]], p1 = c[f[1]], p2 = c[f[2]], p3 = c[f[3]];
        Vector3 n = Vector3::Cross(p2 - p0, p3 - p1);
        const Vector3 out = (p0 + p1 + p2 + p3) * 0.25f - centre;
        if (Vector3::Dot(n, out) < 0) n = -n;
        n = n.SqrMagnitude() > 1e-16f ? n.Normalized() : out.Normalized();
        const uint32_t i0 = part.Vertex(p0, n, {0, 0}), i1 = part.Vertex(p1, n, {1, 0});
        const uint32_t i2 = part.Vertex(p2, n, {1, 1}), i3 = part.Vertex(p3, n, {0, 1});
        part.Triangle(i0, i1, i2, n);
        part.Triangle(i0, i2, i3, n);
    }
}

// A profile point of a solid of revolution round X: axial x, radius r, and the profile's
// outward normal (nx, nr) there. A crease is two points at one place with different normals.
struct ProfilePoint {
    float x, r, nx, nr;
};

// Turns a closed profile round the X axis in `segments` steps (the seam repeated so u runs 0..1).
// Zero-length profile runs (creases) make no faces.
void Revolve(Part& part, const std::vector<ProfilePoint>& profile, int segments) {
    Mesh& mesh = part.mesh;
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    const uint32_t m = static_cast<uint32_t>(profile.size());
    for (int k = 0; k <= segments; ++k) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(k % segments) / static_cast<float>(segments);
        const float ca = std::cos(a), sa = std::sin(a);
        for (uint32_t i = 0; i < m; ++i) {
            const ProfilePoint& p = profile[i];
            Vector3 n{p.nx, p.nr * ca, p.nr * sa};
            part.Vertex({p.x, p.r * ca, p.r * sa}, n.Normalized(),
                        {static_cast<float>(k) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(m)});
        }
    }
    for (int k = 0; k < segments; ++k) {
        for (uint32_t i = 0; i < m; ++i) {
            const uint32_t i2 = (i + 1) % m;
            if (std::fabs(profile[i].x - profile[i2].x) + std::fabs(profile[i].r - profile[i2].r) < 1e-6f) continue;
            const uint32_t a = base + static_cast<uint32_t>(k) * m + i, b = base + static_cast<uint32_t>(k) * m + i2;
            const uint32_t c = a + m, d = b + m;
            const Vector3 facing = mesh.normals[a] + mesh.normals[b] + mesh.normals[c] + mesh.normals[d];
            part.Triangle(a, b, d, facing);
            part.Triangle(a, d, c, facing);
        }
    }
}

// A closed outline in the (x, r) plane with a crease at every corner.
std::vector<ProfilePoint> Outline(std::initializer_list<Vector2> corners) {
    std::vector<Vector2> c(corners);
    std::vector<ProfilePoint> out;
    // Walking the outline counter-clockwise in (x, r), outward is to the right of travel.
    float area = 0;
    for (size_t i = 0; i < c.size(); ++i) area += c[i].x * c[(i + 1) % c.size()].y - c[(i + 1) % c.size()].x * c[i].y;
    const float sign = area > 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < c.size(); ++i) {
        const Vector2 a = c[i], b = c[(i + 1) % c.size()];
        Vector2 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len < 1e-6f) continue;
        d = d / len;
        const Vector2 n{sign * d.y, -sign * d.x};
        out.push_back({a.x, a.y, n.x, n.y});
        out.push_back({b.x, b.y, n.x, n.y});
    }
    return out;
}

struct BodyStyle {
    float roofRear, roofFront;  // the flat roof, as fractions of the length from the middle
    float roofHeight;           // fraction of the height
    float tumble;               // roof half-width over the glasshouse's base half-width
};

BodyStyle StyleOf(const std::string& style) {
    if (style == "coupe") return {-0.13f, 0.0f, 1.0f, 0.76f};
    if (style == "hatch") return {-0.27f, 0.02f, 1.0f, 0.82f};
    if (style == "suv") return {-0.28f, 0.08f, 1.0f, 0.9f};
    if (style != "sedan" && !style.empty())
        Log::ErrorFormat(LOG, "CarBody mesh: unknown style '{0}' (sedan, coupe, hatch, suv), using sedan", style);
    return {-0.17f, 0.02f, 1.0f, 0.8f};
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::RoundedBox(Vector3 size, float radius, int edgeSegments) {
    size = {Size(size.x, "RoundedBox", "x"), Size(size.y, "RoundedBox", "y"), Size(size.z, "RoundedBox", "z")};
    // A little under half the smallest side, so the end caps keep an area.
    radius = std::clamp(Size(radius, "RoundedBox", "radius"), 0.0f, std::min({size.x, size.y, size.z}) * 0.45f);
    const int s = std::clamp(edgeSegments, 1, 16);
    auto mesh = std::make_shared<Mesh>("RoundedBox");
    Part part{*mesh, {}};
    const Vector3 h = size * 0.5f;
    std::vector<float> zs{-h.z, h.z};
    for (int i = 0; i <= s; ++i) {
        const float e = radius * (1.0f - std::cos(0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(s)));
        zs.push_back(-h.z + e);
        zs.push_back(h.z - e);
    }
    std::vector<std::vector<Vector3>> rings;
    for (float z : Stations(zs)) {
        const float e = std::min(z + h.z, h.z - z);  // distance to the nearer end
        const float inset = e < radius ? radius - std::sqrt(std::max(radius * radius - (radius - e) * (radius - e), 0.0f)) : 0.0f;
        const float r = std::max(radius - inset, 0.002f);
        rings.push_back(Section(z, h.x - inset, h.x - inset, -h.y + inset, h.y - inset, r, r, s));
    }
    Part* parts[] = {&part};
    Loft(*mesh, rings, parts, [](int, int) { return 0; }, part, 1.0f);
    part.Finish();
    return Finished(mesh);
}

std::shared_ptr<Mesh> MeshBuilder::CarBody(float length, float width, float height) {
    CarBodyShape shape;
    shape.length = length;
    shape.width = width;
    shape.height = height;
    return CarBody(shape);
}

std::shared_ptr<Mesh> MeshBuilder::CarBody(const CarBodyShape& shape) {
    const float L = Size(shape.length, "CarBody", "length");
    const float W = Size(shape.width, "CarBody", "width");
    const float H = Size(shape.height, "CarBody", "height");
    auto mesh = std::make_shared<Mesh>("CarBody");
    Part body{*mesh, {}};
    Part glass{*mesh, {}};
    if (L <= 0 || W <= 0 || H <= 0) {
        body.Finish();
        glass.Finish();
        return Finished(mesh);
    }
    const BodyStyle style = StyleOf(shape.style);
    const float belt = H * 0.55f;
    const float wheelBase = shape.wheelBase > 0 ? std::min(shape.wheelBase, L * 0.9f) : L * 0.62f;
    const float wheelRadius = shape.wheelRadius > 0 ? shape.wheelRadius : H * 0.24f;
    const float wheelHeight = std::isfinite(shape.wheelHeight) ? shape.wheelHeight : 0.17f;
    // The arch clears the tyre by 5 cm and leaves at least 6 cm of metal under the belt line.
    const float archRadius = std::max(std::min(wheelRadius + 0.05f, belt - 0.06f - wheelHeight), 0.0f);
    const float axles[2] = {-wheelBase * 0.5f, wheelBase * 0.5f};

    // Lower body: rounded in plan at the corners, its nose and tail rounded over the top and
    // under the bumper, the bottom lifted in a half circle over each axle.
    const float planRadius = std::min(0.35f, W * 0.4f);
    const float noseTop = std::min(0.2f, belt * 0.3f), noseBottom = std::min(0.16f, belt * 0.25f);
    auto roundIn = [](float r, float e) {  // how far a corner of radius r pulls in at depth e
        return e < r ? r - std::sqrt(std::max(r * r - (r - e) * (r - e), 0.0f)) : 0.0f;
    };
    std::vector<float> zs;
    const int uniform = 56;
    for (int i = 0; i <= uniform; ++i) zs.push_back(-L * 0.5f + L * static_cast<float>(i) / uniform);
    for (int i = 0; i <= 8; ++i) {
        const float e = planRadius * (1.0f - std::cos(0.5f * Mathf::PI * static_cast<float>(i) / 8.0f));
        zs.push_back(-L * 0.5f + e);
        zs.push_back(L * 0.5f - e);
    }
    for (float axle : axles) {
        if (archRadius <= 0) break;
        for (int i = 0; i <= 16; ++i) zs.push_back(axle + archRadius * 0.999f * std::cos(Mathf::PI * static_cast<float>(i) / 16.0f));
        zs.push_back(axle - archRadius - 0.004f);
        zs.push_back(axle + archRadius + 0.004f);
    }
    const int corner = 4;
    std::vector<std::vector<Vector3>> lower;
    for (float z : Stations(zs)) {
        if (z < -L * 0.5f || z > L * 0.5f) continue;
        const float e = std::min(z + L * 0.5f, L * 0.5f - z);
        const float half = W * 0.5f - roundIn(planRadius, e);
        const float top = belt - roundIn(noseTop, e);
        float bottom = roundIn(noseBottom, e);  // the bumper's underside curving up to the end
        for (float axle : axles) {
            const float dz = z - axle;
            if (std::fabs(dz) < archRadius) bottom = std::max(bottom, wheelHeight + std::sqrt(archRadius * archRadius - dz * dz));
        }
        bottom = std::min(bottom, top - 0.04f);
        lower.push_back(Section(z, half, half, bottom, top, 0.05f, 0.12f, corner));
    }
    Part* parts[] = {&body, &glass};
    Loft(*mesh, lower, parts, [](int, int) { return 0; }, body, 0.25f);

    // Glasshouse: from just behind the hood to just before the trunk, its screens rising to
    // the roof in a quarter sine, its sides leaning in towards the roof.
    const float baseRear = -0.30f * L, baseFront = 0.20f * L;
    const float roofRear = style.roofRear * L, roofFront = style.roofFront * L;
    const float roof = H * style.roofHeight;
    const float pillar = (roofRear + roofFront) * 0.5f;
    auto cabinHeight = [&](float z) {
        float t = 1.0f;
        if (z > roofFront) t = (baseFront - z) / std::max(baseFront - roofFront, 1e-3f);
        if (z < roofRear) t = (z - baseRear) / std::max(roofRear - baseRear, 1e-3f);
        t = std::clamp(t, 0.0f, 1.0f);
        // The roof crowns at the pillar, dipping a little towards the screens.
        const float dip = 0.015f * H * std::pow((z - pillar) / (L * 0.5f), 2.0f);
        return belt + (roof - belt) * std::sin(t * 0.5f * Mathf::PI) - dip * t;
    };
    std::vector<float> cz;
    const int cabinSteps = 40;
    for (int i = 0; i <= cabinSteps; ++i) cz.push_back(baseRear + (baseFront - baseRear) * static_cast<float>(i) / cabinSteps);
    for (float z : {roofRear, roofFront, pillar - 0.05f, pillar + 0.05f}) cz.push_back(z);
    cz = Stations(cz);
    std::vector<std::vector<Vector3>> cabin;
    for (float z : cz) {
        const float e = std::min(z + L * 0.5f, L * 0.5f - z);
        const float baseHalf = (W * 0.5f - roundIn(planRadius, e)) * 0.95f - 0.02f;
        const float top = std::max(cabinHeight(z), belt + 0.03f);
        cabin.push_back(Section(z, baseHalf, baseHalf * style.tumble, belt - 0.03f, top, 0.01f, 0.09f, 3));
    }
    auto cabinPart = [&](int station, int segment) {
        const float z = (cz[static_cast<size_t>(station)] + cz[static_cast<size_t>(station) + 1]) * 0.5f;
        const int cornerIndex = segment / 4, step = segment % 4;
        const bool straight = step == 3;
        const bool roofRun = straight && cornerIndex == 1;
        const bool sideRun = straight && (cornerIndex == 0 || cornerIndex == 2);
        if (roofRun) return (z >= roofRear && z <= roofFront) ? 0 : 1;
        if (sideRun) return std::fabs(z - pillar) < 0.05f ? 0 : 1;
        return 0;  // roof rails, pillars and the hidden floor
    };
    Loft(*mesh, cabin, parts, cabinPart, body, 0.25f);

    body.Finish();
    glass.Finish();
    return Finished(mesh);
}

std::shared_ptr<Mesh> MeshBuilder::Tyre(float radius, float width, int segments) {
    radius = Size(radius, "Tyre", "radius");
    width = Size(width, "Tyre", "width");
    segments = std::clamp(segments, 24, 256);
    auto mesh = std::make_shared<Mesh>("Tyre");
    Part part{*mesh, {}};
    const float hw = width * 0.5f, seat = radius * 0.6f;
    const float shoulder = std::min(width * 0.3f, (radius - seat) * 0.4f);
    std::vector<ProfilePoint> profile;
    // Rim seat, facing the axle, then a crease up into the left sidewall.
    profile.push_back({hw, seat, 0, -1});
    profile.push_back({-hw, seat, 0, -1});
    profile.push_back({-hw, seat, -1, 0});
    // Sidewall bulging a little at two thirds of its height.
    const float bulgeR = seat + (radius - shoulder - seat) * 0.66f;
    profile.push_back({-hw * 1.04f, bulgeR, -1, 0});
    const int arcSteps = 5;
    for (int i = 0; i <= arcSteps; ++i) {  // left shoulder, from the side to the tread
        const float a = Mathf::PI * (1.0f - 0.5f * static_cast<float>(i) / arcSteps);
        profile.push_back({-hw + shoulder + shoulder * std::cos(a), radius - shoulder + shoulder * std::sin(a), std::cos(a), std::sin(a)});
    }
    for (int i = 0; i <= arcSteps; ++i) {  // right shoulder, from the tread to the side
        const float a = Mathf::PI * 0.5f * (1.0f - static_cast<float>(i) / arcSteps);
        profile.push_back({hw - shoulder + shoulder * std::cos(a), radius - shoulder + shoulder * std::sin(a), std::cos(a), std::sin(a)});
    }
    profile.push_back({hw * 1.04f, bulgeR, 1, 0});
    profile.push_back({hw, seat, 1, 0});
    Revolve(part, profile, segments);
    part.Finish();
    return Finished(mesh);
}

std::shared_ptr<Mesh> MeshBuilder::Rim(float radius, float width, RimStyle style, int segments) {
    radius = Size(radius, "Rim", "radius");
    width = Size(width, "Rim", "width");
    segments = std::clamp(segments, 24, 256);
    auto mesh = std::make_shared<Mesh>("Rim");
    Part part{*mesh, {}};
    const float hw = width * 0.5f, R = radius;
    const float inner = R * 0.88f;  // the barrel's inside, where the face meets it
    const float t = width * 0.16f;  // half the thickness of the face
    // Barrel with a lip standing proud at each edge.
    Revolve(part, Outline({{-hw, inner}, {hw, inner}, {hw, R}, {hw * 0.85f, R}, {hw * 0.85f, R * 0.96f},
                           {-hw * 0.85f, R * 0.96f}, {-hw * 0.85f, R}, {-hw, R}}),
            segments);
    // Centre boss.
    Revolve(part, Outline({{-t * 1.5f, R * 0.02f}, {t * 1.5f, R * 0.02f}, {t * 1.5f, R * 0.22f}, {-t * 1.5f, R * 0.22f}}), segments);
    auto spoke = [&](float a0, float a1, float r0, float r1, float w0, float w1, float t0, float t1) {
        auto at = [](float a, float r, float side, float across, float x) {
            const Vector3 d{0, std::cos(a), std::sin(a)}, e{0, -std::sin(a), std::cos(a)};
            return Vector3{x, 0, 0} + d * r + e * (side * across);
        };
        Block(part, {at(a0, r0, -1, w0, -t0), at(a0, r0, 1, w0, -t0), at(a0, r0, 1, w0, t0), at(a0, r0, -1, w0, t0),
                     at(a1, r1, -1, w1, -t1), at(a1, r1, 1, w1, -t1), at(a1, r1, 1, w1, t1), at(a1, r1, -1, w1, t1)});
    };
    const float r0 = R * 0.2f, r1 = inner * 1.01f;
    switch (style) {
        case RimStyle::Classic: {
            // A pressed dish with a raised ring half way out, and five lug nuts round the boss.
            Revolve(part, Outline({{-t, r0}, {t, r0}, {t, R * 0.48f}, {t * 1.7f, R * 0.54f}, {t * 1.7f, R * 0.62f},
                                   {t, R * 0.68f}, {t, r1}, {-t, r1}, {-t, R * 0.68f}, {-t * 1.7f, R * 0.62f},
                                   {-t * 1.7f, R * 0.54f}, {-t, R * 0.48f}}),
                    segments);
            for (int i = 0; i < 5; ++i) {
                const float a = 2.0f * Mathf::PI * static_cast<float>(i) / 5.0f;
                spoke(a, a, R * 0.27f, R * 0.35f, R * 0.04f, R * 0.04f, t * 1.9f, t * 1.9f);
            }
            break;
        }
        case RimStyle::Spoke:
            for (int i = 0; i < 16; ++i) {
                const float a = 2.0f * Mathf::PI * static_cast<float>(i) / 16.0f;
                spoke(a, a, r0, r1, R * 0.025f, R * 0.02f, t, t * 0.7f);
            }
            break;
        case RimStyle::Sport:
            for (int i = 0; i < 5; ++i) {
                const float a = 2.0f * Mathf::PI * static_cast<float>(i) / 5.0f;
                spoke(a, a, r0, r1, R * 0.09f, R * 0.2f, t * 1.3f, t * 0.8f);
            }
            break;
        case RimStyle::Turbine: {
            // Twelve blades, each swept a quarter of a sector forwards as it runs outwards.
            const int blades = 12, pieces = 5;
            for (int i = 0; i < blades; ++i) {
                const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(blades);
                for (int k = 0; k < pieces; ++k) {
                    const float f0 = static_cast<float>(k) / pieces, f1 = static_cast<float>(k + 1) / pieces;
                    const float sweep = 0.7f;
                    spoke(a + sweep * f0 * f0, a + sweep * f1 * f1, r0 + (r1 - r0) * f0, r0 + (r1 - r0) * f1,
                          R * (0.03f + 0.06f * f0), R * (0.03f + 0.06f * f1), t, t);
                }
            }
            break;
        }
    }
    part.Finish();
    return Finished(mesh);
}

}  // namespace engine
