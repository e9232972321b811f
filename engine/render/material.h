#pragma once
// A material: a shader and the named properties it reads (colours, floats, textures with their
// offset and scale). Materials are shared between renderers through std::shared_ptr; a renderer
// that needs its own look clones one (see MeshRenderer::materials()).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
public:
    // Properties every lit family reads.
    static constexpr std::string_view MAIN_COLOR = "_Color";
    static constexpr std::string_view MAIN_TEXTURE = "_MainTex";

    // One texture property: the texture (may be null) and its placement in texture space.
    struct TextureSlot {
        std::string name;
        std::shared_ptr<Texture> texture;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };

    Material(std::string name, std::shared_ptr<Shader> shader);
    // A material of the shader with that name (Shader::Find).
    static std::shared_ptr<Material> Create(std::string name, std::string_view shaderName);

    // A copy is independent: changing its properties leaves the source as it was. Textures are
    // assets and stay shared. The copy keeps the name; Clone() marks it as an instance.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;
    // An independent copy named "<name> (Instance)", the way a renderer's own copy shows in a
    // debug dump.
    std::shared_ptr<Material> Clone() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader) {
        shader_ = std::move(shader);
        ++revision_;
    }
    // The shader's name, "" without a shader.
    const std::string& shaderName() const;

    // Colours. A colour never set reads as white: every family multiplies its colours into the
    // texture or the lighting, and white leaves those as authored, so a material without "_Color"
    // shows its texture unchanged rather than turning black. Renderers that add a colour (such
    // as "_EmissionColor") ask HasColor first or pass their own fallback.
    void SetColor(std::string_view name, Color value);
    Color GetColor(std::string_view name) const { return GetColor(name, Color::White()); }
    Color GetColor(std::string_view name, Color fallback) const;
    bool HasColor(std::string_view name) const;

    // Floats; one never set reads as 0.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const { return GetFloat(name, 0.0f); }
    float GetFloat(std::string_view name, float fallback) const;
    bool HasFloat(std::string_view name) const;

    // Textures; one never set reads as none, offset (0, 0), scale (1, 1).
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    bool HasTexture(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vector2 scale);
    Vector2 GetTextureScale(std::string_view name) const;

    // The main colour "_Color" and main texture "_MainTex".
    Color color() const { return GetColor(MAIN_COLOR); }
    void SetMainColor(Color value) { SetColor(MAIN_COLOR, value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(MAIN_TEXTURE); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(MAIN_TEXTURE, std::move(texture)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(MAIN_TEXTURE); }
    void SetMainTextureOffset(Vector2 offset) { SetTextureOffset(MAIN_TEXTURE, offset); }
    Vector2 mainTextureScale() const { return GetTextureScale(MAIN_TEXTURE); }
    void SetMainTextureScale(Vector2 scale) { SetTextureScale(MAIN_TEXTURE, scale); }

    // Every property that was set, in the order first set (for the renderer and debug dumps).
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
    const std::vector<TextureSlot>& textures() const { return textures_; }

    // Bumped on every property or shader change, so the renderer re-uploads only what changed.
    uint64_t revision() const { return revision_; }

private:
    TextureSlot& Slot(std::string_view name);
    const TextureSlot* FindSlot(std::string_view name) const;

    std::string name_;
    std::shared_ptr<Shader> shader_;
    // A handful of properties per material: flat vectors searched in order beat maps here.
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<TextureSlot> textures_;
    uint64_t revision_ = 0;
};

}  // namespace engine
