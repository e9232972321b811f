/*
 * Draws a still picture of posed meshes on the CPU, with no graphics device involved. Vertices are
 * turned into view space while their bounds are gathered, and the triangles are collected with one
 * flat colour each. The bounds then set a single scale and offset, so the fit has to wait until
 * every part has been read. Triangles are rasterised into a depth-tested grid of 3 by 3 samples
 * per pixel, which is finally averaged into the texture with coverage as alpha.
 */
#include "engine/render/mesh_icon.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"

namespace engine {

namespace {

struct ViewVertex {
    Vector3 p;  // x right, y up, z away from the camera
    Vector3 n;
};

}  // namespace

std::shared_ptr<Texture> MeshIcon::Render(std::string name, int width, int height, const std::vector<MeshIconPart>& parts,
                                          const MeshIconView& view) {
    auto texture = std::make_shared<Texture>(std::move(name), width, height);
    const int W = texture->width(), H = texture->height();
    const int ss = 3;  // samples per pixel along each axis
    const int SW = W * ss, SH = H * ss;
    // The inverse of the camera's rotation brings the world into view space. No camera position is
    // needed, because the fit below recentres the picture.
    const Quaternion toView = Quaternion::Euler(view.pitch, view.yaw, 0).Inverse();

    struct Tri {
        ViewVertex v[3];
        Color color;
    };
    std::vector<Tri> tris;
    // Only x and y of the bounds are used, so z needs no extreme starting value.
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0};
    Vector3 hi{-lo.x, -lo.y, 0};
    for (const MeshIconPart& part : parts) {
        if (!part.mesh) continue;
        const Mesh& mesh = *part.mesh;
        const Quaternion rotation = Quaternion::Euler(part.rotation);
        const Matrix4x4 model = Matrix4x4::TRS(part.position, rotation, part.scale);
        std::vector<ViewVertex> verts(mesh.positions.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            verts[i].p = toView * model.MultiplyPoint3x4(mesh.positions[i]);
            // Indexed like the positions, so the mesh needs a normal for each vertex.
            verts[i].n = (toView * (rotation * mesh.normals[i])).Normalized();
            lo = Vector3::Min(lo, verts[i].p);
            hi = Vector3::Max(hi, verts[i].p);
        }
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            // Sub-meshes beyond the last colour reuse it: with two colours, sub-mesh 3 takes
            // colors[1]. The empty test comes first because size() - 1 would wrap round at zero.
            const Color color = part.colors.empty() ? Color::White() : part.colors[std::min<size_t>(static_cast<size_t>(s), part.colors.size() - 1)];
            auto t = mesh.Triangles(s);
            for (size_t i = 0; i + 2 < t.size(); i += 3) tris.push_back({{verts[t[i]], verts[t[i + 1]], verts[t[i + 2]]}, color});
        }
    }
    // With no vertices the bounds still hold their inverted starting values, which the fit cannot
    // use.
    if (tris.empty()) return texture;

    // Fit the projected bounds into the picture, keeping the aspect.
    const float spanX = std::max(hi.x - lo.x, 1e-4f), spanY = std::max(hi.y - lo.y, 1e-4f);
    const float room = 1.0f - 2.0f * std::clamp(view.margin, 0.0f, 0.45f);
    // The tighter axis decides. A 64 by 64 picture has 192 samples a side; margin 0.1 leaves
    // 153.6, so a 4 by 2 span gets min(38.4, 76.8) = 38.4 samples per unit.
    const float scale = std::min(SW * room / spanX, SH * room / spanY);
    const float ox = SW * 0.5f - (lo.x + hi.x) * 0.5f * scale, oy = SH * 0.5f - (lo.y + hi.y) * 0.5f * scale;

    std::vector<float> depth(static_cast<size_t>(SW) * static_cast<size_t>(SH), std::numeric_limits<float>::max());
    std::vector<Color> samples(depth.size(), Color{0, 0, 0, 0});
    const Vector3 key = Vector3{-0.45f, 0.75f, -0.5f}.Normalized();  // towards the light, view space
    const Vector3 toEye{0, 0, -1};
    const Vector3 halfway = (key + toEye).Normalized();
    for (const Tri& tri : tris) {
        Vector2 s[3];
        for (int k = 0; k < 3; ++k) s[k] = {tri.v[k].p.x * scale + ox, tri.v[k].p.y * scale + oy};
        // Twice the signed area. Dividing by it makes the weights positive inside for either
        // winding, so back faces are drawn too.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (std::fabs(area) < 1e-8f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 = std::min(SW - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 = std::min(SH - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // Linear blending of z is exact here because the projection has no perspective.
                const float z = w0 * tri.v[0].p.z + w1 * tri.v[1].p.z + w2 * tri.v[2].p.z;
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(SW) + static_cast<size_t>(x);
                // Smaller z is nearer; at equal depth the triangle drawn first stays.
                if (z >= depth[i]) continue;
                depth[i] = z;
                Vector3 n = tri.v[0].n * w0 + tri.v[1].n * w1 + tri.v[2].n * w2;
                // Opposing vertex normals can cancel out, leaving nothing to normalise.
                n = n.SqrMagnitude() > 1e-12f ? n.Normalized() : toEye;
                if (Vector3::Dot(n, toEye) < 0) n = -n;  // faces seen from behind light as their front
                const float diffuse = std::max(Vector3::Dot(n, key), 0.0f);
                const float shine = std::pow(std::max(Vector3::Dot(n, halfway), 0.0f), 32.0f) * 0.35f;
                const float light = 0.42f + 0.7f * diffuse;
                const Color c = tri.color;
                // Light reaches 1.12 before shine is added, hence the caps. Alpha marks the sample
                // as covered; the part colour's own alpha is not read.
                samples[i] = {std::min(c.r * light + shine, 1.0f), std::min(c.g * light + shine, 1.0f), std::min(c.b * light + shine, 1.0f), 1};
            }
    }
    // Rows of the texture run bottom to top, as the view's y does.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Color sum{0, 0, 0, 0};
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const Color c = samples[static_cast<size_t>(y * ss + j) * static_cast<size_t>(SW) + static_cast<size_t>(x * ss + i)];
                    // Weighting by alpha keeps empty samples from darkening edges: 3 red samples
                    // of 9 give pure red at alpha 1/3.
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            if (sum.a <= 0) continue;
            texture->SetPixel(x, y, {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / static_cast<float>(ss * ss)});
        }
    return texture;
}

}  // namespace engine
