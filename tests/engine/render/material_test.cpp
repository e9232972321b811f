/*
 * Checks the plain data objects behind drawing: shaders looked up by name, materials that store
 * properties by name, textures with their pixels, and sprites cut from a texture. The tests build
 * these objects directly, without a scene. A shader comes from a lookup that hands out shared
 * instances, a material refers to one shader and holds its own property values, and a sprite takes
 * its size limits from its texture. Much of the checking concerns odd input: unset properties, a
 * null shader, sizes out of range and rectangles that overhang.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

TEST(RenderShader, FindSharesOneShaderPerName) {
    auto a = Shader::Find("ColorMask/Standard");
    // The name is put together at run time, so the lookup has to compare text and cannot succeed
    // by matching the address of a literal.
    auto b = Shader::Find(std::string("ColorMask/") + "Standard");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->name(), "ColorMask/Standard");
    EXPECT_NE(Shader::Find("ColorMask/Standard (Specular setup)").get(), a.get());
    // An empty name is the one that yields null here; a non-empty unknown name still yields a Lit
    // shader, as the next test shows.
    EXPECT_EQ(Shader::Find(""), nullptr);
}

TEST(RenderShader, FamiliesMapToKindsAndUnknownNamesAreLit) {
    // The whole name decides the kind, not its ending: "Standard (Specular setup)" is Lit, while
    // "Custom/StandardColor (Specular setup)" is MaskedTint. The spelling "MaskedStandart" is part
    // of the name being matched.
    const std::pair<const char*, ShaderKind> cases[] = {
        {"Standard", ShaderKind::Lit},
        {"Standard (Specular setup)", ShaderKind::Lit},
        {"Zu/MaskedStandart(Specular setup)", ShaderKind::MaskedTint},
        {"Custom/CustomStandard (Specular setup)", ShaderKind::MaskedTint},
        {"Custom/StandardColor (Specular setup)", ShaderKind::MaskedTint},
        {"Custom/StandardColor3 (Specular setup)", ShaderKind::MaskedTint},
        {"ColorMask/Standard", ShaderKind::ColorMask},
        {"ColorMask/Standard (Specular setup)", ShaderKind::ColorMask},
        {"Unlit/Color", ShaderKind::UnlitColor},
        {"Unlit/Texture", ShaderKind::UnlitTexture},
        {"UI/Default", ShaderKind::UI},
        {"Transparent/Diffuse", ShaderKind::Transparent},
        {"Legacy/Whatever", ShaderKind::Lit},
        {"colormask/standard", ShaderKind::Lit},  // names are exact
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(Shader::Find(name)->kind(), kind) << name;
}

TEST(RenderMaterial, UnsetPropertiesReadAsNeutralDefaults) {
    Material m("Paint", Shader::Find("Standard"));
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::White());
    EXPECT_EQ(m.GetColor("_EmissionColor", Color::Black()), Color::Black());
    // The reads above must not have stored the default they returned, or the property would now
    // count as set.
    EXPECT_FALSE(m.HasColor("_Color"));
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.0f);
    EXPECT_FALSE(m.HasFloat("_Glossiness"));
    EXPECT_EQ(m.mainTexture(), nullptr);
    EXPECT_FALSE(m.HasTexture("_MainTex"));
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0, 0));
    // The neutral scale is one, not zero, because a zero scale would map the whole surface to a
    // single point of the texture.
    EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));

    Material noShader("Bare", nullptr);
    EXPECT_EQ(noShader.shaderName(), "");
}

TEST(RenderMaterial, PropertiesRoundTripAndOverwrite) {
    auto tex = Texture::Solid("white", 2, 2, Color::White());
    Material m("Paint", Shader::Find("Standard"));
    m.SetMainColor({0.2f, 0.4f, 0.6f, 1});
    // The main colour and "_Color" are the same entry, so this replaces the value set just above
    // and the colour map ends with one element.
    m.SetColor("_Color", {1, 0, 0, 1});
    m.SetFloat("_Metallic", 0.75f);
    m.SetMainTexture(tex);
    m.SetMainTextureScale({2, 3});
    m.SetTextureOffset("_DetailTex", {0.5f, 0});
    EXPECT_EQ(m.color(), Color(1, 0, 0, 1));
    EXPECT_EQ(m.colors().size(), 1u);
    EXPECT_EQ(m.GetFloat("_Metallic"), 0.75f);
    EXPECT_EQ(m.mainTexture(), tex);
    EXPECT_EQ(m.mainTextureScale(), Vector2(2, 3));
    EXPECT_EQ(m.GetTextureOffset("_DetailTex"), Vector2(0.5f, 0));
    EXPECT_FALSE(m.HasTexture("_DetailTex"));  // placement alone is not a texture
}

TEST(RenderMaterial, CopiesAndClonesAreIndependent) {
    auto source = Material::Create("Body", "ColorMask/Standard");
    source->SetColor("_RedColor", {1, 0, 0, 1});
    source->SetFloat("_Glossiness", 0.5f);
    source->SetMainTextureOffset({0.25f, 0});

    auto clone = source->Clone();
    // Clone and copy constructor differ in the name only: the clone gains the suffix, the copy
    // keeps the name as it is.
    Material copy(*source);
    EXPECT_EQ(clone->name(), "Body (Instance)");
    EXPECT_EQ(copy.name(), "Body");
    EXPECT_EQ(clone->shader(), source->shader());

    // Both duplicates exist before any of these writes, so property storage shared with the source
    // would show up in the checks on the source below.
    clone->SetColor("_RedColor", {0, 0, 1, 1});
    clone->SetColor("_GreenColor", {0, 1, 0, 1});
    clone->SetFloat("_Glossiness", 1.0f);
    clone->SetMainTextureOffset({0, 0});
    copy.SetColor("_RedColor", {0, 1, 1, 1});

    EXPECT_EQ(source->GetColor("_RedColor"), Color(1, 0, 0, 1));
    EXPECT_FALSE(source->HasColor("_GreenColor"));
    EXPECT_EQ(source->GetFloat("_Glossiness"), 0.5f);
    EXPECT_EQ(source->mainTextureOffset(), Vector2(0.25f, 0));
    EXPECT_EQ(clone->GetColor("_RedColor"), Color(0, 0, 1, 1));
}

TEST(RenderTextures, GeneratorsFillPixelsAndBadSizesAreClamped) {
    auto solid = Texture::Solid("s", 3, 2, {1, 0, 0, 1});
    EXPECT_EQ(solid->pixels().size(), 3u * 2u * 4u);
    EXPECT_EQ(solid->GetPixel(2, 1), Color(1, 0, 0, 1));

    // Cells are 2 pixels wide. Pixel (2, 0) lies in cell (1, 0), an odd sum, hence black; pixel
    // (2, 2) lies in cell (1, 1), an even sum, hence white.
    auto checker = Texture::Checker("c", 4, 4, 2, Color::White(), Color::Black());
    EXPECT_EQ(checker->GetPixel(0, 0), Color::White());
    EXPECT_EQ(checker->GetPixel(2, 0), Color::Black());
    EXPECT_EQ(checker->GetPixel(2, 2), Color::White());

    auto gradient = Texture::Gradient("g", 1, 3, Color::Black(), Color::White());
    EXPECT_EQ(gradient->GetPixel(0, 0), Color::Black());
    EXPECT_EQ(gradient->GetPixel(0, 2), Color::White());
    // Halfway between black and white is 127.5 of 255, which no 8-bit channel can hold, so one
    // step of error is allowed.
    EXPECT_NEAR(gradient->GetPixel(0, 1).r, 0.5f, 1.0f / 255.0f);

    const uint64_t before = solid->revision();
    solid->SetPixel(0, 0, {2.0f, -1.0f, 0.5f, 1});  // out-of-range channels clamp
    EXPECT_GT(solid->revision(), before);
    EXPECT_EQ(solid->GetPixel(0, 0).r, 1.0f);
    EXPECT_EQ(solid->GetPixel(0, 0).g, 0.0f);
    solid->SetPixel(9, 9, Color::Black());  // outside: ignored, no crash

    // The capture has to exist before the texture is constructed, since the message about the size
    // is logged by the constructor.
    Log::Capture capture;
    Texture bad("bad", 0, 1 << 20);
    EXPECT_EQ(bad.width(), 1);
    EXPECT_EQ(bad.height(), Texture::MAX_SIZE);
    EXPECT_TRUE(capture.Contains("bad"));
    RenderTexture target("rt", -5, 256);
    EXPECT_EQ(target.width(), 1);
    EXPECT_EQ(target.height(), 256);
}

TEST(RenderSprite, RectIsClippedToTheTexture) {
    auto tex = Texture::Solid("atlas", 64, 32, Color::White());
    Sprite sprite("icon", tex, {48, 16, 32, 32});
    // The requested right edge is 48 + 32 = 80, past 64, so the width becomes 16; the other edge
    // is 16 + 32 = 48, past 32, so the height becomes 16. The UV rectangle divides the clipped one
    // by the texture size: 48/64, 16/32, 16/64, 16/32.
    EXPECT_EQ(sprite.rect(), Rect(48, 16, 16, 16));
    EXPECT_EQ(sprite.uvRect(), Rect(0.75f, 0.5f, 0.25f, 0.5f));
    auto whole = Sprite::FromTexture(tex);
    EXPECT_EQ(whole->name(), "atlas");
    EXPECT_EQ(whole->rect(), Rect(0, 0, 64, 32));
}

}  // namespace
}  // namespace engine
