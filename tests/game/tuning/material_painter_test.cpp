/*
 * Checks how a colour is put on a material and how a material is put into a renderer's slot.
 * ApplyTint picks the colour properties by shader name and works on a copy or on the given
 * material, depending on its flag. ApplyMaterial replaces one slot, either in the shared list or
 * in the renderer's own copies. The renderer tests start from two renderers holding the same three
 * materials, so that a change leaking from one to the other would show.
 */
#include "game/tuning/material_painter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

using engine::Color;
using engine::Material;

const Color PAINT{0.2f, 0.4f, 0.6f, 1};

TEST(MaterialPainter, TintsThePropertiesOfEachShaderFamily) {
    const std::vector<std::string> masked = {"_MaskColor"};
    const std::vector<std::string> colorMask = {"_RedColor", "_BlueColor", "_GreenColor", "_AlphaColor"};
    const std::vector<std::string> main = {"_Color"};
    const struct {
        const char* shader;
        std::vector<std::string> painted;
    } cases[] = {
        {"Zu/MaskedStandart(Specular setup)", masked},
        {"Custom/CustomStandard (Specular setup)", masked},
        {"Custom/StandardColor (Specular setup)", masked},
        {"Custom/StandardColor3 (Specular setup)", masked},
        {"ColorMask/Standard", colorMask},
        {"ColorMask/Standard (Specular setup)", colorMask},
        {"Standard", main},
        {"Transparent/Diffuse", main},
        {"", main},  // no shader at all
    };
    // Each shader is tinted twice, first into a copy and then in place. The order matters: the
    // in-place call alters the source, so the check that the source kept its colours has to come
    // before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shader);
        auto source = Material::Create("Paint", c.shader);
        // A property outside every family, in a colour other than PAINT. It shows that the copy
        // carries over what the tint does not touch.
        source->SetColor("_Marker", Color::Black());
        // Held by value, so it stays a snapshot even if the source's colours change later.
        const auto before = source->colors();
        auto copy = MaterialPainter::ApplyTint(source, PAINT, true);
        ASSERT_TRUE(copy);
        ASSERT_NE(copy, source);
        EXPECT_EQ(copy->shaderName(), c.shader);
        // Exactly the family's properties are painted; the rest of the material is kept.
        std::vector<std::string> painted;
        // Collects names in the order the material lists them, and the comparison below depends on
        // that order. A property painted by mistake would appear as an extra name.
        for (const auto& [name, value] : copy->colors())
            if (value == PAINT) painted.push_back(name);
        EXPECT_EQ(painted, c.painted);
        EXPECT_EQ(copy->GetColor("_Marker"), Color::Black());
        // The source keeps its colours.
        EXPECT_EQ(source->colors(), before);

        // With the flag off the very same material comes back, tinted.
        auto same = MaterialPainter::ApplyTint(source, PAINT, false);
        EXPECT_EQ(same, source);
        EXPECT_EQ(source->GetColor(c.painted.front()), PAINT);
    }
    // A missing material gives null even when a copy is asked for.
    EXPECT_EQ(MaterialPainter::ApplyTint(nullptr, PAINT, true), nullptr);
}

class MaterialPainterRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Body", "Glass", "Trim"}) three.push_back(Material::Create(name, "Standard"));
        first = runtime.scene().CreateObject("Car A")->AddComponent<engine::MeshRenderer>();
        second = runtime.scene().CreateObject("Car B")->AddComponent<engine::MeshRenderer>();
        first->SetSharedMaterials(three);
        second->SetSharedMaterials(three);
    }
    engine::Runtime runtime;
    engine::MeshRenderer::MaterialList three;
    engine::MeshRenderer* first = nullptr;
    engine::MeshRenderer* second = nullptr;
    std::shared_ptr<Material> paint = Material::Create("Red", "ColorMask/Standard");
};

TEST_F(MaterialPainterRenderer, ReplacesOnlyTheSlotAsked) {
    // The shared path stores the given pointers themselves: slots 0 and 2 still hold the original
    // materials, not copies.
    MaterialPainter::ApplyMaterial(paint, 1, first, true);
    EXPECT_EQ(first->sharedMaterials(), (engine::MeshRenderer::MaterialList{three[0], paint, three[2]}));
    EXPECT_EQ(second->sharedMaterials(), three);  // another renderer keeps its own list

    // The per-renderer list: the renderer's own copies, the new material in the slot.
    MaterialPainter::ApplyMaterial(paint, 2, second, false);
    const auto& own = second->sharedMaterials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[2], paint);
    // Taking the per-renderer path copies the untouched slots too, which is why slot 0 is a new
    // object with "(Instance)" added to its name.
    EXPECT_NE(own[0], three[0]);
    EXPECT_EQ(own[0]->name(), "Body (Instance)");
    EXPECT_TRUE(second->OwnsMaterial(0));
}

TEST_F(MaterialPainterRenderer, AnIndexOutsideTheListChangesNothingAndNamesTheRenderer) {
    engine::Log::Capture log;
    // Three slots make 0 to 2 valid, so 3 is the first index past the end.
    for (int index : {3, -1, 100}) {
        for (bool shared : {true, false}) {
            log.Clear();
            MaterialPainter::ApplyMaterial(paint, index, first, shared);
            EXPECT_EQ(first->sharedMaterials(), three);
            // Holds for the per-renderer path as well: a rejected index must not leave the
            // renderer with copies of its materials.
            EXPECT_FALSE(first->OwnsMaterial(0));
            ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
            EXPECT_TRUE(log.Contains("Car A")) << log.Entries()[0].message;
        }
    }
    log.Clear();
    // A null renderer is reported with one error, even though index 0 would fit a filled list.
    MaterialPainter::ApplyMaterial(paint, 0, nullptr, true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
