#include "engine/render/shader.h"

#include <map>

namespace engine {

Shader::Shader(std::string name) : name_(std::move(name)), kind_(KindOf(name_)) {}

ShaderKind Shader::KindOf(std::string_view name) {
    using namespace ShaderNames;
    if (name == MaskedStandartSpecular || name == CustomStandardSpecular ||
        name == StandardColorSpecular || name == StandardColor3Specular)
        return ShaderKind::MaskedTint;
    if (name == ColorMaskStandard || name == ColorMaskStandardSpecular) return ShaderKind::ColorMask;
    if (name == UnlitColor) return ShaderKind::UnlitColor;
    if (name == UnlitTexture) return ShaderKind::UnlitTexture;
    if (name == UIDefault) return ShaderKind::UI;
    if (name == TransparentDiffuse) return ShaderKind::Transparent;
    return ShaderKind::Lit;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    // Shaders never change after creation and all scenes share them, so the cache lives for the
    // whole process (a simulated relaunch has nothing to reset here). Main thread only.
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto shader = std::make_shared<Shader>(std::string(name));
    cache.emplace(std::string(name), shader);
    return shader;
}

}  // namespace engine
