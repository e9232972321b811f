#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"

namespace engine {
namespace {

// Checks what every built mesh must satisfy: consistent arrays, unit normals, every triangle
// wound so that it faces the way its vertex normals point, and bounds that hold exactly the
// positions.
void ExpectWellFormed(const Mesh& mesh) {
    SCOPED_TRACE(mesh.name);
    EXPECT_EQ(mesh.Validate(), "");
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    for (const Vector3& n : mesh.normals) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
    size_t covered = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        auto tris = mesh.Triangles(s);
        covered += tris.size();
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vector3 a = mesh.positions[tris[i]], b = mesh.positions[tris[i + 1]],
                          c = mesh.positions[tris[i + 2]];
            const Vector3 face = Vector3::Cross(b - a, c - a);
            const Vector3 n = mesh.normals[tris[i]] + mesh.normals[tris[i + 1]] + mesh.normals[tris[i + 2]];
            if (face.SqrMagnitude() > 1e-12f) {
                EXPECT_GT(Vector3::Dot(face, n), 0.0f) << "triangle " << i / 3;
            }
        }
    }
    EXPECT_EQ(covered, mesh.indices.size());
    if (mesh.positions.empty()) return;
    Vector3 lo = mesh.positions[0], hi = lo;
    for (const Vector3& p : mesh.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Centre and extents round the corners by an ulp or so.
    const Vector3 dlo = mesh.bounds.min() - lo, dhi = mesh.bounds.max() - hi;
    EXPECT_LT(dlo.Magnitude(), 1e-5f);
    EXPECT_LT(dhi.Magnitude(), 1e-5f);
}

TEST(RenderMeshBuilder, BuiltMeshesAreWellFormed) {
    const std::vector<Vector3> road = {{0, 0, 0}, {0, 0, 10}, {5, 1, 15}, {5, 1, 15}, {15, 1, 15}};
    const struct {
        std::shared_ptr<Mesh> mesh;
        int vertices, triangles, subMeshes;
        Vector3 size;
    } cases[] = {
        {MeshBuilder::Box({2, 1, 4}), 24, 12, 1, {2, 1, 4}},
        {MeshBuilder::Cylinder(0.35f, 0.25f, 16), 2 * 17 + 2 * 17, 2 * 16 + 2 * 16, 1, {0.25f, 0.7f, 0.7f}},
        {MeshBuilder::Plane(10, 20), 4, 2, 1, {10, 0, 20}},
        {MeshBuilder::Quad(2, 3), 4, 2, 1, {2, 3, 0}},
        {MeshBuilder::Ribbon(road, 8), 4 * 2, 3 * 2, 1, {}},
    };
    for (const auto& c : cases) {
        ExpectWellFormed(*c.mesh);
        EXPECT_EQ(c.mesh->vertexCount(), c.vertices) << c.mesh->name;
        EXPECT_EQ(c.mesh->indices.size(), static_cast<size_t>(c.triangles) * 3) << c.mesh->name;
        EXPECT_EQ(c.mesh->subMeshCount(), c.subMeshes) << c.mesh->name;
        if (c.size == Vector3{}) continue;
        const Vector3 size = c.mesh->bounds.size();
        EXPECT_NEAR(size.x, c.size.x, 1e-5f) << c.mesh->name;
        EXPECT_NEAR(size.y, c.size.y, 1e-5f) << c.mesh->name;
        EXPECT_NEAR(size.z, c.size.z, 1e-5f) << c.mesh->name;
    }
}

TEST(RenderMeshBuilder, FacesPointTheWayTheirUsersLook) {
    // A road is seen from above, a quad by a camera in front of it, a wheel along its axle X.
    EXPECT_EQ(MeshBuilder::Plane(1, 1)->normals[0], Vector3::Up());
    EXPECT_EQ(MeshBuilder::Quad()->normals[0], Vector3(0, 0, -1));
    auto strip = MeshBuilder::Ribbon(std::vector<Vector3>{{0, 0, 0}, {0, 0, 5}}, 4);
    for (const Vector3& n : strip->normals) EXPECT_EQ(n, Vector3::Up());
    const Bounds wheel = MeshBuilder::Cylinder(0.3f, 0.2f)->bounds;
    EXPECT_NEAR(wheel.extents.x, 0.1f, 1e-6f);
    EXPECT_NEAR(wheel.extents.y, 0.3f, 1e-6f);
}

// Positions welded to a 0.01 mm grid, so that seams and crease copies count as one point.
std::vector<uint64_t> Welded(const Mesh& mesh) {
    std::vector<uint64_t> keys;
    for (const Vector3& p : mesh.positions) {
        auto q = [](float v) { return static_cast<uint64_t>(static_cast<int64_t>(std::lround(v * 1e5f)) & 0x1fffff); };
        keys.push_back(q(p.x) << 42 | q(p.y) << 21 | q(p.z));
    }
    return keys;
}

// A closed surface: every edge, once welded, belongs to exactly two triangles (of any sub-mesh),
// traversed once each way; its volume by the divergence theorem is positive when the faces
// point outwards.
void ExpectClosedAndOutward(const Mesh& mesh, float minVolume) {
    SCOPED_TRACE(mesh.name);
    const std::vector<uint64_t> key = Welded(mesh);
    std::map<std::pair<uint64_t, uint64_t>, int> directed;
    double volume = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t t[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        if (key[t[0]] == key[t[1]] || key[t[1]] == key[t[2]] || key[t[0]] == key[t[2]]) continue;
        for (int e = 0; e < 3; ++e) ++directed[{key[t[e]], key[t[(e + 1) % 3]]}];
        const Vector3 a = mesh.positions[t[0]], b = mesh.positions[t[1]], c = mesh.positions[t[2]];
        volume += Vector3::Dot(a, Vector3::Cross(b - a, c - a)) / 6.0;
    }
    int open = 0;
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) ++open;
    }
    EXPECT_EQ(open, 0) << "edges not shared by exactly two opposite triangles";
    EXPECT_GT(volume, minVolume);
}

TEST(RenderMeshBuilder, CarBodiesAreRoundedClosedShellsWithArchesOverTheWheels) {
    for (const char* style : {"sedan", "coupe", "hatch", "suv"}) {
        SCOPED_TRACE(style);
        CarBodyShape shape;
        shape.length = 4.4f, shape.width = 1.8f, shape.height = 1.4f;
        shape.wheelBase = 2.7f, shape.wheelRadius = 0.33f, shape.wheelHeight = 0.17f;
        shape.style = style;
        auto car = MeshBuilder::CarBody(shape);
        ExpectWellFormed(*car);
        ASSERT_EQ(car->subMeshCount(), 2);
        ExpectClosedAndOutward(*car, 0.5f * 4.4f * 1.8f * 1.4f * 0.4f);
        const Vector3 size = car->bounds.size();
        EXPECT_NEAR(size.x, 1.8f, 1e-4f);
        EXPECT_NEAR(size.y, 1.4f, 1e-4f);
        EXPECT_NEAR(size.z, 4.4f, 1e-4f);
        EXPECT_NEAR(car->bounds.min().y, 0.0f, 1e-4f);  // stands on y = 0

        // Lowest point of the body within 2 cm of a station along the length.
        auto lowestAt = [&](float z) {
            float low = 1e9f;
            for (const Vector3& p : car->positions)
                if (std::fabs(p.z - z) < 0.02f) low = std::min(low, p.y);
            return low;
        };
        for (float axle : {-1.35f, 1.35f}) EXPECT_GT(lowestAt(axle), 0.17f + 0.33f) << "arch over the axle at " << axle;
        EXPECT_NEAR(lowestAt(0.0f), 0.0f, 1e-4f);  // the sill between the wheels is down

        // Rounded edges: no vertex sits in the box's top corners along the sides.
        for (const Vector3& p : car->positions) EXPECT_FALSE(std::fabs(p.x) > 0.899f && p.y > 0.55f * 1.4f - 0.01f);

        // Glass only above the belt line, on both sides and in both screens.
        int left = 0, right = 0, front = 0, rear = 0;
        for (uint32_t i : car->Triangles(1)) {
            EXPECT_GE(car->positions[i].y, 1.4f * 0.55f - 0.031f);
            const Vector3 n = car->normals[i];
            left += n.x < -0.7f;
            right += n.x > 0.7f;
            front += n.z > 0.3f;
            rear += n.z < -0.3f;
        }
        EXPECT_GT(left, 0);
        EXPECT_GT(right, 0);
        EXPECT_GT(front, 0);
        EXPECT_GT(rear, 0);
    }
    // The short form derives the wheels from the size and still gives a whole car.
    ExpectClosedAndOutward(*MeshBuilder::CarBody(4, 1.8f, 1.4f), 1.0f);
}

TEST(RenderMeshBuilder, TyresAreRoundClosedRingsAndRimsFitInsideThem) {
    for (int segments : {8, 24, 40}) {  // fewer than 24 is raised to 24
        SCOPED_TRACE(segments);
        const float R = 0.34f, width = 0.24f;
        auto tyre = MeshBuilder::Tyre(R, width, segments);
        ExpectWellFormed(*tyre);
        ExpectClosedAndOutward(*tyre, 0.0f);
        std::set<long> treadAngles;
        for (const Vector3& p : tyre->positions) {
            const float r = std::sqrt(p.y * p.y + p.z * p.z);
            EXPECT_LE(r, R + 1e-5f);
            EXPECT_GE(r, 0.6f * R - 1e-5f);
            EXPECT_LE(std::fabs(p.x), width * 0.5f * 1.05f);
            if (r > R - 1e-5f) treadAngles.insert(std::lround(std::atan2(p.z, p.y) * 1e4f));
        }
        // The tread is a circle of radius R through at least 24 distinct directions.
        EXPECT_GE(static_cast<int>(treadAngles.size()), std::max(segments, 24));
    }
    for (RimStyle style : {RimStyle::Classic, RimStyle::Spoke, RimStyle::Sport, RimStyle::Turbine}) {
        auto rim = MeshBuilder::Rim(0.25f, 0.25f, style, 32);
        ExpectWellFormed(*rim);
        for (const Vector3& p : rim->positions) EXPECT_LE(std::sqrt(p.y * p.y + p.z * p.z), 0.25f + 1e-5f);
        EXPECT_NEAR(rim->bounds.size().x, 0.25f, 1e-5f);
    }
}

TEST(RenderMeshBuilder, RoundedBoxKeepsItsSizeAndIsClosed) {
    auto box = MeshBuilder::RoundedBox({1.4f, 0.05f, 0.3f}, 0.2f);  // radius cut to fit in 0.05
    ExpectWellFormed(*box);
    ExpectClosedAndOutward(*box, 0.0f);
    EXPECT_NEAR(box->bounds.size().x, 1.4f, 1e-4f);
    EXPECT_NEAR(box->bounds.size().y, 0.05f, 1e-4f);
    EXPECT_NEAR(box->bounds.size().z, 0.3f, 1e-4f);
}

TEST(RenderMeshBuilder, RibbonKeepsItsWidthAndBadInputGivesAnEmptyMesh) {
    const std::vector<Vector3> straight = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    auto road = MeshBuilder::Ribbon(straight, 6);
    EXPECT_EQ(road->positions[0], Vector3(-3, 0, 0));  // u = 0 on the left of travel
    EXPECT_EQ(road->positions[1], Vector3(3, 0, 0));
    EXPECT_EQ(road->uvs[5], Vector2(1, 20.0f / 6.0f));

    // A right-angle bend keeps both legs 6 m wide: the corner vertex sits at the mitred point.
    auto bend = MeshBuilder::Ribbon(std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 6);
    EXPECT_NEAR(bend->positions[3].x, 3.0f, 1e-4f);
    EXPECT_NEAR(bend->positions[3].z, 7.0f, 1e-4f);

    Log::Capture capture;
    auto single = MeshBuilder::Ribbon(std::vector<Vector3>{{1, 2, 3}, {1, 2, 3}}, 6);
    EXPECT_EQ(single->vertexCount(), 0);
    EXPECT_EQ(single->subMeshCount(), 1);
    EXPECT_EQ(single->Validate(), "");
    auto box = MeshBuilder::Box({-1, NAN, 2});
    EXPECT_EQ(box->bounds.size(), Vector3(0, 0, 2));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_EQ(MeshBuilder::Cylinder(1, 1, 1)->vertexCount(), 2 * 4 + 2 * 4);  // at least 3 segments
}

TEST(RenderMesh, ValidateNamesTheFault) {
    Mesh mesh("bad");
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t tri[] = {0, 1, 3};
    mesh.AddSubMesh(tri);
    EXPECT_NE(mesh.Validate().find("index 2 is 3"), std::string::npos);
    mesh.indices[2] = 2;
    EXPECT_EQ(mesh.Validate(), "");
    mesh.normals = {{0, 0, -1}};
    EXPECT_NE(mesh.Validate().find("normals"), std::string::npos);
    mesh.normals.clear();
    mesh.subMeshes.push_back({3, 3});
    EXPECT_NE(mesh.Validate().find("sub-mesh 1"), std::string::npos);
    EXPECT_TRUE(mesh.Triangles(1).empty());
    EXPECT_TRUE(mesh.Triangles(7).empty());
}

}  // namespace
}  // namespace engine
