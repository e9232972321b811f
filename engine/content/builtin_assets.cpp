// Loaders for the asset kinds the engine itself defines. Each reads a content file of the data
// asset form {"type": "<Kind>", "fields": {...}} holding a small description, and makes the asset
// from it: materials from a shader name and properties, meshes, textures and sprites from
// parameters, sounds synthesised by code. Nothing is read from image or sound files.
//
//   {"type": "Material", "fields": {"shader": "Standard",
//       "colors": [{"name": "_Color", "value": {"r": 1, "g": 0, "b": 0, "a": 1}}],
//       "floats": [{"name": "_Glossiness", "value": 0.6}], "mainTexture": {"asset": "textures/Grid"}}}
//   {"type": "Mesh", "fields": {"shape": "box", "size": {"x": 1, "y": 1, "z": 1}}}
//       shapes: box (size), cylinder (radius, width, segments), plane (width, depth),
//       quad (width, height), roundedBox (size, edgeRadius), carBody (length, width, height,
//       wheelBase, wheelRadius, wheelHeight, style), tyre (radius, width, segments),
//       rim (radius, width, style: classic|spoke|sport|turbine, segments), ribbon (points, width)
//   {"type": "Texture", "fields": {"pattern": "checker", "width": 64, "height": 64, "color": ...,
//       "color2": ..., "cell": 8}}                 patterns: solid, checker, gradient,
//       road (width: square size, seed, lanes), grass (width, seed), concrete (width, seed,
//       color, color2 the seams, tiles), logo (width, height), colorWheel (width),
//       symbol (width, kind: trophy|coin|paint|metallic|pearl|carbon|matte, color),
//       plate (width, text),
//       meshIcon (width, height, yaw, pitch, parts: [{"mesh", "colors", "position",
//       "rotation", "scale"}]): a picture of meshes, as the UI's car and wheel icons
//   {"type": "Sprite", "fields": {"texture": {"asset": "textures/Logo"}}}   or, with no texture,
//       a solid sprite of "color", "width" and "height"
//   {"type": "AudioClip", "fields": {"kind": "tone", "frequency": 880, "seconds": 0.1,
//       "volume": 0.5, "waveform": 0, "attack": 0.005, "decay": 0.05}}
//       kinds: tone, noise (brightness, seed), sweep (frequency to toFrequency), silence,
//       and "parts": a list of such clips played one after another, "layers": a list of such
//       clips sounding together (a melody over a bass line, a squeal over tyre noise)

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/content/assets.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_icon.h"
#include "engine/render/procedural_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

struct NamedColor {
    std::string name;
    Color value = Color::White();
    template <class F> void Fields(F&& f) { f("name", name); f("value", value); }
};

struct NamedFloat {
    std::string name;
    float value = 0;
    template <class F> void Fields(F&& f) { f("name", name); f("value", value); }
};

struct MaterialDescription {
    std::string shader = "Standard";
    std::vector<NamedColor> colors;
    std::vector<NamedFloat> floats;
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset{0, 0};
    template <class F> void Fields(F&& f) {
        f("shader", shader);
        f("colors", colors);
        f("floats", floats);
        f("mainTexture", mainTexture);
        f("mainTextureScale", mainTextureScale);
        f("mainTextureOffset", mainTextureOffset);
    }
};

struct MeshDescription {
    std::string shape = "box";
    Vector3 size{1, 1, 1};
    float radius = 0.5f, width = 1, depth = 1, height = 1, length = 1;
    int segments = 24;
    std::vector<Vector3> points;
    // carBody: where the wheels sit and the cut of the glasshouse; rim: its design;
    // roundedBox: the edge radius.
    float wheelBase = 0, wheelRadius = 0, wheelHeight = 0.17f;
    std::string style;
    float edgeRadius = 0.02f;
    template <class F> void Fields(F&& f) {
        f("shape", shape);
        f("size", size);
        f("radius", radius);
        f("width", width);
        f("depth", depth);
        f("height", height);
        f("length", length);
        f("segments", segments);
        f("points", points);
        f("wheelBase", wheelBase);
        f("wheelRadius", wheelRadius);
        f("wheelHeight", wheelHeight);
        f("style", style);
        f("edgeRadius", edgeRadius);
    }
};

struct TextureDescription {
    std::string pattern = "solid";
    int width = 4, height = 4, cell = 8;
    Color color = Color::White();
    Color color2 = Color::Black();
    bool vertical = true;
    int seed = 1;   // road, grass, concrete: the noise
    int tiles = 0;  // concrete: slabs across
    int lanes = 2;  // road: lanes between the edge lines
    std::vector<MeshIconPart> parts;  // meshIcon: the meshes in the picture and the view
    float yaw = -35, pitch = 15;
    std::string kind;  // symbol: trophy, coin, or a finish
    std::string text;  // plate: its letters
    template <class F> void Fields(F&& f) {
        f("pattern", pattern);
        f("width", width);
        f("height", height);
        f("cell", cell);
        f("color", color);
        f("color2", color2);
        f("vertical", vertical);
        f("seed", seed);
        f("tiles", tiles);
        f("lanes", lanes);
        f("parts", parts);
        f("yaw", yaw);
        f("pitch", pitch);
        f("kind", kind);
        f("text", text);
    }
};

struct SpriteDescription {
    std::shared_ptr<Texture> texture;
    Color color = Color::White();
    int width = 4, height = 4;
    Vector2 pivot{0.5f, 0.5f};
    template <class F> void Fields(F&& f) {
        f("texture", texture);
        f("color", color);
        f("width", width);
        f("height", height);
        f("pivot", pivot);
    }
};

struct ClipDescription {
    std::string kind = "tone";
    float frequency = 440, toFrequency = 880, seconds = 0.1f, volume = 1, brightness = 1;
    int waveform = 0;  // Waveform: 0 sine, 1 square, 2 saw, 3 triangle
    float attack = 0.005f, decay = 0.005f;
    int seed = 1;
    std::vector<ClipDescription> parts;
    std::vector<ClipDescription> layers;
    template <class F> void Fields(F&& f) {
        f("kind", kind);
        f("frequency", frequency);
        f("toFrequency", toFrequency);
        f("seconds", seconds);
        f("volume", volume);
        f("brightness", brightness);
        f("waveform", waveform);
        f("attack", attack);
        f("decay", decay);
        f("seed", seed);
        f("parts", parts);
        f("layers", layers);
    }
};

template <class D>
bool ReadDescription(const std::string& path, std::string_view kind, D& description, std::string& error) {
    error = detail::ReadDataAssetFile(path, kind, [&](const JsonValue& fields, JsonReadContext& context) {
        return Json::ReadInto(fields, description, &context);
    });
    return error.empty();
}

std::string Leaf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

AudioClipPtr MakeClip(const std::string& name, const ClipDescription& d, std::string& error) {
    if (!d.layers.empty()) {
        std::vector<AudioClipPtr> layers;
        for (const auto& l : d.layers) {
            AudioClipPtr layer = MakeClip(name, l, error);
            if (!layer) return nullptr;
            layers.push_back(std::move(layer));
        }
        return AudioClip::Mix(name, layers);
    }
    if (!d.parts.empty()) {
        std::vector<AudioClipPtr> parts;
        for (const auto& p : d.parts) {
            AudioClipPtr part = MakeClip(name, p, error);
            if (!part) return nullptr;
            parts.push_back(std::move(part));
        }
        return AudioClip::Concat(name, parts);
    }
    if (d.waveform < 0 || d.waveform > 3) {
        error = "waveform must be 0 (sine), 1 (square), 2 (saw) or 3 (triangle)";
        return nullptr;
    }
    Waveform wave = static_cast<Waveform>(d.waveform);
    Envelope envelope{d.attack, d.decay};
    if (d.kind == "tone") return AudioClip::Tone(name, d.frequency, d.seconds, d.volume, wave, envelope);
    if (d.kind == "sweep") return AudioClip::Sweep(name, d.frequency, d.toFrequency, d.seconds, d.volume, wave, envelope);
    if (d.kind == "noise")
        return AudioClip::Noise(name, d.seconds, d.brightness, d.volume, static_cast<uint32_t>(d.seed), envelope);
    if (d.kind == "silence") return AudioClip::Silence(d.seconds);
    error = "unknown clip kind '" + d.kind + "' (tone, sweep, noise or silence)";
    return nullptr;
}

const bool g_registered = [] {
    Assets::RegisterLoader<Material>([](const std::string& path, std::string& error) -> std::shared_ptr<Material> {
        MaterialDescription d;
        if (!ReadDescription(path, "Material", d, error)) return nullptr;
        auto material = Material::Create(Leaf(path), d.shader);
        for (const auto& c : d.colors) material->SetColor(c.name, c.value);
        for (const auto& f : d.floats) material->SetFloat(f.name, f.value);
        if (d.mainTexture) material->SetMainTexture(d.mainTexture);
        material->SetTextureScale(Material::MAIN_TEXTURE, d.mainTextureScale);
        material->SetTextureOffset(Material::MAIN_TEXTURE, d.mainTextureOffset);
        return material;
    });
    Assets::RegisterLoader<Mesh>([](const std::string& path, std::string& error) -> std::shared_ptr<Mesh> {
        MeshDescription d;
        if (!ReadDescription(path, "Mesh", d, error)) return nullptr;
        if (d.shape == "box") return MeshBuilder::Box(d.size);
        if (d.shape == "cylinder") return MeshBuilder::Cylinder(d.radius, d.width, d.segments);
        if (d.shape == "plane") return MeshBuilder::Plane(d.width, d.depth);
        if (d.shape == "quad") return MeshBuilder::Quad(d.width, d.height);
        if (d.shape == "roundedBox") return MeshBuilder::RoundedBox(d.size, d.edgeRadius);
        if (d.shape == "carBody") {
            CarBodyShape shape;
            shape.length = d.length;
            shape.width = d.width;
            shape.height = d.height;
            shape.wheelBase = d.wheelBase;
            shape.wheelRadius = d.wheelRadius;
            shape.wheelHeight = d.wheelHeight;
            if (!d.style.empty()) shape.style = d.style;
            return MeshBuilder::CarBody(shape);
        }
        if (d.shape == "tyre") return MeshBuilder::Tyre(d.radius, d.width, d.segments);
        if (d.shape == "rim") {
            static const std::pair<const char*, RimStyle> styles[] = {
                {"classic", RimStyle::Classic}, {"spoke", RimStyle::Spoke}, {"sport", RimStyle::Sport}, {"turbine", RimStyle::Turbine}};
            for (const auto& [name, style] : styles)
                if (d.style == name) return MeshBuilder::Rim(d.radius, d.width, style, d.segments);
            error = "content/" + path + ".json: unknown rim style '" + d.style + "' (classic, spoke, sport, turbine)";
            return nullptr;
        }
        if (d.shape == "ribbon") return MeshBuilder::Ribbon(d.points, d.width);
        error = "content/" + path + ".json: unknown mesh shape '" + d.shape + "'";
        return nullptr;
    });
    Assets::RegisterLoader<Texture>([](const std::string& path, std::string& error) -> std::shared_ptr<Texture> {
        TextureDescription d;
        if (!ReadDescription(path, "Texture", d, error)) return nullptr;
        if (d.pattern == "solid") return Texture::Solid(Leaf(path), d.width, d.height, d.color);
        if (d.pattern == "checker") return Texture::Checker(Leaf(path), d.width, d.height, d.cell, d.color, d.color2);
        if (d.pattern == "gradient") return Texture::Gradient(Leaf(path), d.width, d.height, d.color, d.color2, d.vertical);
        const auto seed = static_cast<uint32_t>(d.seed);
        if (d.pattern == "road") {
            RoadTextureLayout layout;
            layout.lanes = std::clamp(d.lanes, 1, 8);
            return ProceduralTexture::Road(Leaf(path), d.width, seed, layout);
        }
        if (d.pattern == "grass") return ProceduralTexture::Grass(Leaf(path), d.width, seed);
        if (d.pattern == "concrete") return ProceduralTexture::Concrete(Leaf(path), d.width, seed, d.color, d.color2, d.tiles);
        if (d.pattern == "logo") return ProceduralTexture::Logo(Leaf(path), d.width, d.height);
        if (d.pattern == "colorWheel") return ProceduralTexture::ColorWheel(Leaf(path), d.width);
        if (d.pattern == "plate") return ProceduralTexture::Plate(Leaf(path), d.width, d.text);
        if (d.pattern == "symbol") return ProceduralTexture::Symbol(Leaf(path), d.width, d.kind, d.color);
        if (d.pattern == "meshIcon") {
            MeshIconView view;
            view.yaw = d.yaw;
            view.pitch = d.pitch;
            return MeshIcon::Render(Leaf(path), d.width, d.height, d.parts, view);
        }
        error = "content/" + path + ".json: unknown texture pattern '" + d.pattern + "'";
        return nullptr;
    });
    Assets::RegisterLoader<Sprite>([](const std::string& path, std::string& error) -> std::shared_ptr<Sprite> {
        SpriteDescription d;
        if (!ReadDescription(path, "Sprite", d, error)) return nullptr;
        auto texture = d.texture ? d.texture : Texture::Solid(Leaf(path), d.width, d.height, d.color);
        return std::make_shared<Sprite>(Leaf(path), texture,
                                        Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                                        d.pivot);
    });
    Assets::RegisterLoader<AudioClip>([](const std::string& path, std::string& error) -> std::shared_ptr<AudioClip> {
        ClipDescription d;
        if (!ReadDescription(path, "AudioClip", d, error)) return nullptr;
        AudioClipPtr clip = MakeClip(Leaf(path), d, error);
        if (!clip) {
            error = "content/" + path + ".json: " + error;
            return nullptr;
        }
        return std::const_pointer_cast<AudioClip>(clip);
    });
    return true;
}();

}  // namespace
}  // namespace engine

ENGINE_DATA_ASSET(engine::AudioMixerGroup);
