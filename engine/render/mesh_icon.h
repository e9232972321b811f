#pragma once
// Pictures of meshes for the UI (the icon of a car, of a wheel), drawn at load by a small
// software rasteriser so that they need no GPU and come out the same everywhere: an
// orthographic view from a direction, the parts coloured per sub-mesh and lit by a key light,
// a soft fill and a highlight, on a transparent background, fitted to the picture.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

struct MeshIconPart {
    std::shared_ptr<Mesh> mesh;
    std::vector<Color> colors;  // per sub-mesh; the last one serves the sub-meshes beyond
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler angles, degrees
    Vector3 scale{1, 1, 1};
    template <class F> void Fields(F&& f) {
        f("mesh", mesh);
        f("colors", colors);
        f("position", position);
        f("rotation", rotation);
        f("scale", scale);
    }
};

struct MeshIconView {
    float yaw = -35;     // degrees round Y the camera looks from (0: from the back, looking +Z)
    float pitch = 15;    // degrees the camera looks down
    float margin = 0.06f;  // share of the picture left empty at each side
};

class MeshIcon {
public:
    // width x height pixels (clamped like any texture); parts without a mesh are skipped, and
    // no part at all gives a transparent picture.
    static std::shared_ptr<Texture> Render(std::string name, int width, int height, const std::vector<MeshIconPart>& parts,
                                           const MeshIconView& view = {});
};

}  // namespace engine
