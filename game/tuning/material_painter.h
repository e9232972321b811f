#pragma once
// Paints the car's materials. Knows which colour properties each shader family of the car
// materials tints.

#include <cstdint>
#include <memory>

#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

class MaterialPainter {
public:
    MaterialPainter() = default;

    // Tints m (or, with instantiateNew, a new copy of it, leaving m as it was) and returns the
    // material worked on:
    //   masked families          "_MaskColor"
    //   colour-mask families     "_RedColor", "_BlueColor", "_GreenColor", "_AlphaColor"
    //   any other shader, none   the main colour
    // A null material gives null.
    static std::shared_ptr<engine::Material> ApplyTint(const std::shared_ptr<engine::Material>& m,
                                                       engine::Color c, bool instantiateNew);

    // Puts mat into slot index of the renderer's material list: its shared list when shared
    // (every object sharing those materials sees it), else its own per-renderer list. An index
    // outside the list, or no renderer, logs an error naming the renderer and changes nothing.
    static void ApplyMaterial(const std::shared_ptr<engine::Material>& mat, int32_t index,
                              engine::MeshRenderer* renderer, bool shared);
};
