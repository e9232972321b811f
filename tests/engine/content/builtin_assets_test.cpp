/*
 * Writes small JSON descriptions into a temporary content folder and loads them as typed assets,
 * checking what gets built and what errors say. A description names its type and fields, and may
 * point to another asset by its path without the extension. Loading one asset therefore pulls in
 * others, such as a material's texture or a mixer group's parent. The content root is global, so
 * each test sets it first and resets it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/content/assets.h"
#include "support/temp_folder.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace {

class BuiltinAssets : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = temp_.Path();
        engine::SetContentRoot(root_);
    }
    void TearDown() override {
        engine::SetContentRoot({});
    }
    // Takes the same extensionless name that Load uses and adds .json. Folders are created first
    // because ofstream does not make them. The stream is a temporary, so the file is closed and
    // complete before this returns.
    void Write(const std::string& relative, const std::string& text) {
        auto path = root_ / (relative + ".json");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    camber_test::TempFolder temp_;
    std::filesystem::path root_;
};

TEST_F(BuiltinAssets, MakesEachKindFromItsDescription) {
    Write("textures/Grid", R"({"type": "Texture", "fields": {"pattern": "checker", "width": 16, "height": 8, "cell": 4}})");
    Write("materials/Paint", R"({"type": "Material", "fields": {"shader": "ColorMask/Standard",
        "colors": [{"name": "_Color", "value": {"r": 1, "g": 0, "b": 0, "a": 1}}],
        "floats": [{"name": "_Glossiness", "value": 0.25}], "mainTexture": {"asset": "textures/Grid"}}})");
    // The radius must show up as the half height in y, so the 0.25 width has to lie along another
    // axis.
    Write("meshes/Wheel", R"({"type": "Mesh", "fields": {"shape": "cylinder", "radius": 0.35, "width": 0.25, "segments": 12}})");
    Write("sprites/Dot", R"({"type": "Sprite", "fields": {"color": {"r": 0, "g": 1, "b": 0, "a": 1}, "width": 8, "height": 8}})");
    // Parts play one after the other, so the lengths add up: 0.1 + 0.2 = 0.3 s.
    Write("sounds/Chirp", R"({"type": "AudioClip", "fields": {"parts": [
        {"kind": "tone", "frequency": 880, "seconds": 0.1}, {"kind": "sweep", "frequency": 400, "toFrequency": 900, "seconds": 0.2}]}})");
    // Equal frequency and no fades keep the two layers in step at a constant 0.4. Sample 100
    // therefore has magnitude 0.4 + 0.4 = 0.8, while 100 samples before the end only the longer
    // layer is left, at 0.4.
    Write("sounds/Chord", R"({"type": "AudioClip", "fields": {"layers": [
        {"kind": "tone", "frequency": 440, "seconds": 0.3, "volume": 0.4, "waveform": 1, "attack": 0, "decay": 0},
        {"kind": "tone", "frequency": 440, "seconds": 0.1, "volume": 0.4, "waveform": 1, "attack": 0, "decay": 0}]}})");
    Write("mixer/Master", R"({"type": "AudioMixerGroup", "fields": {"name": "Master", "volume": 0.5}})");
    Write("mixer/Fx", R"({"type": "AudioMixerGroup", "fields": {"name": "FX", "volume": 0.5, "parent": {"asset": "mixer/Master"}}})");

    // Opened before the first load so that the error count at the end covers all of them.
    engine::Log::Capture log;
    auto material = engine::Assets::Load<engine::Material>("materials/Paint");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shaderName(), "ColorMask/Standard");
    EXPECT_EQ(material->color(), engine::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(material->GetFloat("_Glossiness"), 0.25f);
    ASSERT_TRUE(material->mainTexture());
    EXPECT_EQ(material->mainTexture()->width(), 16);
    // Compares pointers: the material and a direct load must get the same texture object, not two
    // equal ones.
    EXPECT_EQ(material->mainTexture(), engine::Assets::Load<engine::Texture>("textures/Grid"));  // shared

    auto mesh = engine::Assets::Load<engine::Mesh>("meshes/Wheel");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->Validate(), "");
    EXPECT_NEAR(mesh->bounds.extents.y, 0.35f, 1e-4f);

    auto sprite = engine::Assets::Load<engine::Sprite>("sprites/Dot");
    ASSERT_TRUE(sprite && sprite->texture());
    EXPECT_EQ(sprite->texture()->width(), 8);

    auto clip = engine::Assets::Load<engine::AudioClip>("sounds/Chirp");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 0.3f, 0.01f);
    // Layers sound together: as long as the longest, louder where they overlap.
    auto chord = engine::Assets::Load<engine::AudioClip>("sounds/Chord");
    ASSERT_TRUE(chord);
    EXPECT_NEAR(chord->Length(), 0.3f, 0.01f);
    EXPECT_NEAR(std::fabs(chord->Samples()[100]), 0.8f, 1e-4f);
    EXPECT_NEAR(std::fabs(chord->Samples()[chord->SampleCount() - 100]), 0.4f, 1e-4f);

    auto fx = engine::Assets::Load<engine::AudioMixerGroup>("mixer/Fx");
    ASSERT_TRUE(fx && fx->parent);
    // The parent reference was resolved on loading: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(fx->EffectiveVolume(), 0.25f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// Each file breaks a different rule: an unknown shape, a type other than the one asked for, a
// number out of range and a string where a colour belongs. The last load names a file that was not
// written.
TEST_F(BuiltinAssets, BadDescriptionsNameTheFileAndGiveNoAsset) {
    Write("meshes/Blob", R"({"type": "Mesh", "fields": {"shape": "blob"}})");
    Write("meshes/Wrong", R"({"type": "Material", "fields": {}})");
    Write("sounds/Odd", R"({"type": "AudioClip", "fields": {"kind": "tone", "waveform": 9}})");
    Write("materials/Broken", R"({"type": "Material", "fields": {"colors": [{"name": "_Color", "value": "red"}]}})");
    // Reused by all the loads below. Each check looks for different text, so a message left over
    // from the load before would not satisfy it.
    std::string error;
    EXPECT_FALSE(engine::Assets::TryLoad<engine::Mesh>("meshes/Blob", error));
    EXPECT_NE(error.find("meshes/Blob.json"), std::string::npos) << error;
    EXPECT_FALSE(engine::Assets::TryLoad<engine::Mesh>("meshes/Wrong", error));
    EXPECT_NE(error.find("not a Mesh"), std::string::npos) << error;
    EXPECT_FALSE(engine::Assets::TryLoad<engine::AudioClip>("sounds/Odd", error));
    EXPECT_NE(error.find("waveform"), std::string::npos) << error;
    EXPECT_FALSE(engine::Assets::TryLoad<engine::Material>("materials/Broken", error));
    // The message must give the path to the bad value inside the description, with its array
    // index.
    EXPECT_NE(error.find("colors[0].value"), std::string::npos) << error;
    EXPECT_FALSE(engine::Assets::TryLoad<engine::Material>("materials/Missing", error));
    EXPECT_NE(error.find("Missing.json"), std::string::npos) << error;
}

}  // namespace
