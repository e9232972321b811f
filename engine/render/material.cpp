/*
 * Stores a material's properties in flat lists searched by exact name. Setters overwrite the entry
 * found or append a new one, so these calls keep a name unique within its list, then raise the
 * revision even if the value is unchanged. Getters never add entries; a missing name gives the
 * caller's fallback or a neutral default.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace engine {

namespace {

template <class V>
auto FindNamed(V& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
}

}  // namespace

Material::Material(std::string name, std::shared_ptr<Shader> shader)
    : name_(std::move(name)), shader_(std::move(shader)) {}

std::shared_ptr<Material> Material::Create(std::string name, std::string_view shaderName) {
    return std::make_shared<Material>(std::move(name), Shader::Find(shaderName));
}

std::shared_ptr<Material> Material::Clone() const {
    // The copy constructor also copies the revision, so a fresh clone has the same number as its
    // source; a revision tells changes apart only within one material.
    auto copy = std::make_shared<Material>(*this);
    copy->name_ += " (Instance)";
    return copy;
}

const std::string& Material::shaderName() const {
    // Static because the function returns a reference, which must outlive the call when there is
    // no shader.
    static const std::string none;
    return shader_ ? shader_->name() : none;
}

void Material::SetColor(std::string_view name, Color value) {
    auto it = FindNamed(colors_, name);
    if (it != colors_.end()) it->second = value;
    else colors_.emplace_back(std::string(name), value);
    ++revision_;
}

Color Material::GetColor(std::string_view name, Color fallback) const {
    auto it = FindNamed(colors_, name);
    return it != colors_.end() ? it->second : fallback;
}

bool Material::HasColor(std::string_view name) const { return FindNamed(colors_, name) != colors_.end(); }

void Material::SetFloat(std::string_view name, float value) {
    auto it = FindNamed(floats_, name);
    if (it != floats_.end()) it->second = value;
    else floats_.emplace_back(std::string(name), value);
    ++revision_;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = FindNamed(floats_, name);
    return it != floats_.end() ? it->second : fallback;
}

bool Material::HasFloat(std::string_view name) const { return FindNamed(floats_, name) != floats_.end(); }

// Finds or creates the slot. The reference points into textures_, so a later call that appends a
// slot can invalidate it.
Material::TextureSlot& Material::Slot(std::string_view name) {
    for (auto& slot : textures_)
        if (slot.name == name) return slot;
    textures_.push_back(TextureSlot{std::string(name), nullptr, {0, 0}, {1, 1}});
    return textures_.back();
}

const Material::TextureSlot* Material::FindSlot(std::string_view name) const {
    for (const auto& slot : textures_)
        if (slot.name == name) return &slot;
    return nullptr;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // A null texture keeps the slot with its offset and scale, while HasTexture then reports
    // false.
    Slot(name).texture = std::move(texture);
    ++revision_;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const TextureSlot* slot = FindSlot(name);
    return slot ? slot->texture : nullptr;
}

bool Material::HasTexture(std::string_view name) const {
    const TextureSlot* slot = FindSlot(name);
    return slot && slot->texture;
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    // Setting an offset before any texture creates a slot with a null texture and scale (1, 1),
    // which textures() then lists.
    Slot(name).offset = offset;
    ++revision_;
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const TextureSlot* slot = FindSlot(name);
    return slot ? slot->offset : Vector2{0, 0};
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) {
    Slot(name).scale = scale;
    ++revision_;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    const TextureSlot* slot = FindSlot(name);
    return slot ? slot->scale : Vector2{1, 1};
}

}  // namespace engine
