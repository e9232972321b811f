/*
 * Tints materials and puts them into renderer slots. ApplyTint picks the colour properties by
 * shader name and returns the material it coloured; ApplyMaterial writes a material into one slot
 * of a renderer. The two are independent, so a tinted clone shows on nothing until it is assigned.
 */
#include "game/tuning/material_painter.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/render/shader.h"

namespace {
constexpr const char* LOG = "tuning";

// Shaders that take their tint through the single "_MaskColor" property.
bool IsMaskedFamily(std::string_view shader) {
    using namespace engine::ShaderNames;
    return shader == MaskedStandartSpecular || shader == CustomStandardSpecular ||
           shader == StandardColorSpecular || shader == StandardColor3Specular;
}

// Shaders with four separate tint properties, one for each mask channel.
bool IsColorMaskFamily(std::string_view shader) {
    using namespace engine::ShaderNames;
    return shader == ColorMaskStandard || shader == ColorMaskStandardSpecular;
}

}  // namespace

std::shared_ptr<engine::Material> MaterialPainter::ApplyTint(const std::shared_ptr<engine::Material>& m,
                                                             engine::Color c, bool instantiateNew) {
    if (!m) return nullptr;
    // With instantiateNew the source keeps its colour and the caller gets a clone. Otherwise m
    // itself is recoloured, which shows on everything that draws it, and the returned pointer is
    // m.
    std::shared_ptr<engine::Material> target = instantiateNew ? m->Clone() : m;
    const std::string& shader = target->shaderName();
    if (IsMaskedFamily(shader)) {
        target->SetColor("_MaskColor", c);
    } else if (IsColorMaskFamily(shader)) {
        // All four channels get the same colour, so no masked region keeps an older tint.
        target->SetColor("_RedColor", c);
        target->SetColor("_BlueColor", c);
        target->SetColor("_GreenColor", c);
        target->SetColor("_AlphaColor", c);
    } else {
        target->SetMainColor(c);
    }
    return target;
}

void MaterialPainter::ApplyMaterial(const std::shared_ptr<engine::Material>& mat, int32_t index,
                                    engine::MeshRenderer* renderer, bool shared) {
    if (!renderer) {
        engine::Log::ErrorFormat(LOG, "No renderer to put material {0} on",
                                 mat ? mat->name() : std::string("(none)"));
        return;
    }
    // Checked before the list is read: reading the per-renderer list makes the renderer's own
    // copies, and a refused call must leave the renderer as it was.
    const size_t count = renderer->sharedMaterials().size();
    // With 2 materials, slots 0 and 1 pass while 2 and -1 are refused; an empty list refuses every
    // index.
    if (index < 0 || static_cast<size_t>(index) >= count) {
        engine::Log::ErrorFormat(LOG,
                                 "Material slot {0} is outside the {1} materials of renderer {2}", index,
                                 static_cast<int>(count), renderer->name());
        return;
    }
    // The list is a local copy, so the new slot takes effect only once it is set back. It must go
    // back the way it was read: the shared path then leaves the other slots shared. A null mat is
    // stored as it is.
    engine::MeshRenderer::MaterialList list = shared ? renderer->sharedMaterials() : renderer->materials();
    list[static_cast<size_t>(index)] = mat;
    if (shared)
        renderer->SetSharedMaterials(std::move(list));
    else
        renderer->SetMaterials(std::move(list));
}
