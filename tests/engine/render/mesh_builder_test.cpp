#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
        {MeshBuilder::CarBody(4, 1.8f, 1.4f), 6 * 4 + 5 * 4, 11 * 2, 2, {1.8f, 1.4f, 4}},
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

TEST(RenderMeshBuilder, CarBodyGlassIsTheCabinSidesOnly) {
    auto car = MeshBuilder::CarBody(4, 2, 1.5f);
    auto glass = car->Triangles(1);
    ASSERT_EQ(glass.size(), 4u * 6u);
    for (uint32_t i : glass) {
        EXPECT_EQ(car->normals[i].y, 0.0f);
        EXPECT_GE(car->positions[i].y, 1.5f * 0.55f - 1e-5f);  // above the lower body
    }
    EXPECT_EQ(car->bounds.min().y, 0.0f);  // stands on the ground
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
