#pragma once
// GPU copies of assets, one per asset, keyed by the asset's address and held with a weak
// pointer: an upload is dropped (and its GL objects freed) once its asset is gone, and a new
// asset that happens to reuse a freed address is never mistaken for the old one. Main thread,
// with the renderer's context current.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/text_rasterizer.h"
#include "engine/render/gl/gl.h"

namespace engine {

class Mesh;
class Texture;
class RenderTexture;

struct GlMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    size_t vertexCount = 0, indexCount = 0;
};

class GlMeshCache {
public:
    ~GlMeshCache() { Clear(); }
    // The uploaded mesh, uploading it now if new or if its arrays changed size; nullptr for a
    // mesh that fails validation (logged once per mesh).
    const GlMesh* Get(const std::shared_ptr<Mesh>& mesh);
    void Collect();  // frees uploads of meshes that are gone
    void Clear();
    size_t size() const { return entries_.size(); }
    uint64_t uploads() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<Mesh> owner;
        GlMesh gl;
        bool invalid = false;
    };
    std::unordered_map<const Mesh*, Entry> entries_;
    uint64_t uploads_ = 0;
};

class GlTextureCache {
public:
    ~GlTextureCache() { Clear(); }
    // The GL texture, uploaded again whenever the texture's revision changes.
    GLuint Get(const std::shared_ptr<Texture>& texture);
    void Collect();
    void Clear();
    size_t size() const { return entries_.size(); }
    uint64_t uploads() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        GLuint id = 0;
        uint64_t revision = 0;
    };
    std::unordered_map<const Texture*, Entry> entries_;
    uint64_t uploads_ = 0;
};

// A framebuffer with a colour texture (sampled by later draws) and a depth buffer.
struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool Create(int width, int height, bool withDepth);
    void Destroy();
};

// A multisampled framebuffer (colour and depth renderbuffers) that the 3D view is drawn into
// and then resolved into its real target: edges come out smoothed.
struct GlMultisampleTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    // Makes (or keeps) a target of that size and sample count; false when the driver refuses it.
    bool Ensure(int width, int height, int samples);
    // Averages the samples into framebuffer target (same size).
    void ResolveInto(GLuint target) const;
    void Destroy();
};

// The sun's shadow map: a square depth texture set up for filtered depth comparisons.
struct GlShadowMap {
    GLuint fbo = 0, depth = 0;
    int size = 0;
    bool Ensure(int size);
    void Destroy();
};

class GlRenderTextureCache {
public:
    ~GlRenderTextureCache() { Clear(); }
    // The allocated target, reallocated when the size changed; nullptr when it cannot be made.
    GlTarget* Get(const std::shared_ptr<RenderTexture>& texture);
    void Collect();
    void Clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<RenderTexture> owner;
        GlTarget target;
    };
    std::unordered_map<const RenderTexture*, Entry> entries_;
};

// Rendered texts by content, size, wrap width and alignment; a text not drawn for a while is
// dropped, so a changing counter does not pile up textures.
class GlTextCache {
public:
    struct Entry {
        GLuint id = 0;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    ~GlTextCache() { Clear(); }
    // nullptr for text that renders to nothing (empty, or no font).
    const Entry* Get(std::string_view utf8, int pixelSize, int wrapWidth, TextHAlign align, uint64_t frame);
    // Drops texts unused for more than maxAgeFrames frames.
    void Collect(uint64_t frame, uint64_t maxAgeFrames);
    void Clear();
    size_t size() const { return entries_.size(); }

private:
    std::unordered_map<std::string, Entry> entries_;
};

// Uploads RGBA8 pixels (rows bottom first) into a new texture; linear filter, clamped edges.
// With mipmaps the texture gets its chain of halved levels, sampled trilinearly and with the
// driver's best anisotropic filtering where the extension exists, so a tiled road or grass
// texture seen at a grazing angle stays smooth instead of shimmering.
GLuint UploadRgba(const uint8_t* rgba, int width, int height, bool linear = true, bool repeat = false,
                  bool mipmaps = false);
// The anisotropy used for mipmapped textures: 1 when the driver has no anisotropic filtering.
float MaxTextureAnisotropy();

}  // namespace engine
