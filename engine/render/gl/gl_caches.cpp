/*
 * Holds the GPU side of meshes, textures, render textures and rendered texts, and builds the
 * framebuffers for plain, multisampled and shadow drawing. The asset caches are keyed by address
 * and keep a non-owning reference to the asset, which tells a living asset from a new one at a
 * reused address. Their Get uploads or rebuilds when the asset no longer matches, and Collect
 * frees entries whose asset is gone. Texts are keyed by content and dropped by age in frames. GL
 * names belong to a context, so the one they were made in must be current when they are used or
 * freed.
 */
#include "engine/render/gl/gl_caches.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// The first call needs a current context, since its answer is kept for good. A result of 1 means
// no anisotropic filtering.
float MaxTextureAnisotropy() {
    // Asked once per process: every context here is the same driver.
    static const float anisotropy = [] {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        // A core profile lists extensions one by one through glGetStringi; the single long string
        // of older GL isn't available there.
        for (GLint i = 0; i < count; ++i) {
            const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name && (std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0 ||
                         std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0)) {
                GLfloat most = 1;
                glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
                return std::clamp(static_cast<float>(most), 1.0f, 16.0f);
            }
        }
        return 1.0f;
    }();
    return anisotropy;
}

// Returns a new texture that the caller must delete, and leaves it bound to GL_TEXTURE_2D on the
// active unit.
GLuint UploadRgba(const uint8_t* rgba, int width, int height, bool linear, bool repeat, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Smaller levels are skipped for nearest filtering, which wouldn't read them here, and for a
    // 1x1 image, which has none.
    mipmaps = mipmaps && linear && (width > 1 || height > 1);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        if (const float anisotropy = MaxTextureAnisotropy(); anisotropy > 1)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, anisotropy);
    }
    // The filter must be set even without mipmaps: GL's default minifying filter expects them, and
    // a texture lacking them would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return id;
}

// ---- meshes ------------------------------------------------------------------------------------

namespace {
constexpr const char* LOG = "render";

// Resetting the struct clears the counts as well as the names, so a second call does nothing and
// callers set the counts afterwards.
void FreeMesh(GlMesh& gl) {
    if (gl.vao) glDeleteVertexArrays(1, &gl.vao);
    if (gl.vbo) glDeleteBuffers(1, &gl.vbo);
    if (gl.ebo) glDeleteBuffers(1, &gl.ebo);
    gl = {};
}

}  // namespace

// Returns the uploaded buffers, or null for a missing or invalid mesh. A lookup checks that the
// entry belongs to this mesh, then compares the vertex and index counts, and uploads on a
// difference.
const GlMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    Entry& entry = entries_[mesh.get()];
    // An entry just created by the lookup has an empty owner, which counts as expired, so it takes
    // this branch too.
    if (entry.owner.expired() || entry.owner.lock() != mesh) {
        // New, or a new mesh at the address of one that is gone.
        FreeMesh(entry.gl);
        entry.owner = mesh;
        entry.invalid = false;
        // An impossible count forces the full path below. With the zeros left by FreeMesh, an
        // empty mesh would seem uploaded already and skip Validate.
        entry.gl.vertexCount = static_cast<size_t>(-1);
    }
    // A mesh that failed is remembered with its counts, so its error is logged once and not on
    // each lookup, until the counts change.
    if (entry.gl.vertexCount == mesh->positions.size() && entry.gl.indexCount == mesh->indices.size())
        return entry.invalid ? nullptr : &entry.gl;

    FreeMesh(entry.gl);
    // Stored after FreeMesh, which zeroes them, and before Validate, so that a failure is
    // remembered for these counts.
    entry.gl.vertexCount = mesh->positions.size();
    entry.gl.indexCount = mesh->indices.size();
    if (std::string problem = mesh->Validate(); !problem.empty()) {
        Log::ErrorFormat(LOG, "Mesh {0} is not drawn: {1}", mesh->name, problem);
        entry.invalid = true;
        return nullptr;
    }
    entry.invalid = false;

    // Interleaved position, normal, uv: 8 floats a vertex.
    std::vector<float> vertices(mesh->positions.size() * 8);
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        float* v = &vertices[i * 8];
        const Vector3 p = mesh->positions[i];
        // Short or missing arrays get defaults, an upward normal and a zero uv, so the layout
        // stays at 8 floats for every vertex.
        const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3{0, 1, 0};
        const Vector2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vector2{0, 0};
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = n.x, v[4] = n.y, v[5] = n.z, v[6] = uv.x, v[7] = uv.y;
    }
    GlMesh& gl = entry.gl;
    glGenVertexArrays(1, &gl.vao);
    glBindVertexArray(gl.vao);
    glGenBuffers(1, &gl.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &gl.ebo);
    // The vertex array records this binding, so it must be bound first and the element buffer must
    // stay bound until the vertex array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    // A vertex takes 32 bytes: position at 0, normal at 12 and uv at 24. Each
    // glVertexAttribPointer call captures the buffer bound to GL_ARRAY_BUFFER, so vbo has to be
    // bound here. Locations 0, 1 and 2 are what the vertex shaders have to use.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    // Unbound so that a later element buffer binding can't change this mesh's vertex array.
    glBindVertexArray(0);
    ++uploads_;
    return &gl;
}

void GlMeshCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            // The entry holds the names of these GL objects, so they are freed before it is
            // erased.
            FreeMesh(it->second.gl);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Drops entries of living meshes too; a later Get uploads those again.
void GlMeshCache::Clear() {
    for (auto& [key, entry] : entries_) FreeMesh(entry.gl);
    entries_.clear();
}

// ---- textures ----------------------------------------------------------------------------------

GLuint GlTextureCache::Get(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    Entry& entry = entries_[texture.get()];
    const bool sameAsset = !entry.owner.expired() && entry.owner.lock() == texture;
    // Reused if it is the same texture, already uploaded, at the same revision. A raised revision
    // makes the pixels go up again.
    if (sameAsset && entry.id && entry.revision == texture->revision()) return entry.id;
    // The old image may be an earlier revision or belong to a gone texture that had this address;
    // it is freed in both cases.
    if (entry.id) glDeleteTextures(1, &entry.id);
    entry.owner = texture;
    entry.revision = texture->revision();
    // Bilinear textures get mipmaps as well as smoothing; other filters get neither.
    entry.id = UploadRgba(texture->pixels().data(), texture->width(), texture->height(),
                          texture->filter == TextureFilter::Bilinear, texture->wrap == TextureWrap::Repeat,
                          texture->filter == TextureFilter::Bilinear);
    ++uploads_;
    return entry.id;
}

void GlTextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextureCache::Clear() {
    for (auto& [key, entry] : entries_)
        if (entry.id) glDeleteTextures(1, &entry.id);
    entries_.clear();
}

// ---- render targets ----------------------------------------------------------------------------

bool GlTarget::Create(int w, int h, bool withDepth) {
    // Frees what the target held, so Create also serves to resize it.
    Destroy();
    width = w;
    height = h;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    // Null pixels reserve storage with undefined contents, so the target must be cleared or fully
    // drawn before it is read.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The default framebuffer is left bound, so callers bind fbo themselves before drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::ErrorFormat(LOG, "Cannot make a {0}x{1} framebuffer", w, h);
        Destroy();
    }
    return complete;
}

// Zeroed names make a repeated call harmless, and an fbo of 0 marks the target as not made.
void GlTarget::Destroy() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
}

bool GlMultisampleTarget::Ensure(int w, int h, int count) {
    if (fbo && width == w && height == h && samples == count) return true;
    Destroy();
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // The inner max keeps the upper bound at 1 or more, since std::clamp requires that low doesn't
    // exceed high.
    count = std::clamp(count, 1, std::max(1, static_cast<int>(most)));
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Colour and depth need the same sample count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::ErrorFormat(LOG, "Cannot make a {0}x{1} framebuffer of {2} samples", w, h, count);
        Destroy();
        return false;
    }
    width = w;
    height = h;
    samples = count;
    return true;
}

// Averages the samples into target, which must be a single-sampled framebuffer of at least this
// size. Depth isn't copied, and target stays bound for both reading and drawing.
void GlMultisampleTarget::ResolveInto(GLuint target) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // GL requires source and destination rectangles of equal size when it resolves samples, so no
    // scaling can happen here.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void GlMultisampleTarget::Destroy() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = samples = 0;
}

bool GlShadowMap::Ensure(int wanted) {
    if (fbo && size == wanted) return true;
    Destroy();
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, wanted, wanted, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns the result of reference <= stored depth instead
    // of the depth itself: 0.4 against a stored 0.5 passes and counts as lit. Linear filtering
    // then lets the driver blend the results of neighbouring texels, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // There is no colour attachment, and GL 3.3 calls a framebuffer incomplete if its draw or read
    // buffer names a missing one. The setting belongs to the bound framebuffer, so it is made
    // while fbo is bound.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::ErrorFormat(LOG, "Cannot make a {0}x{0} shadow map", wanted);
        Destroy();
        return false;
    }
    size = wanted;
    return true;
}

void GlShadowMap::Destroy() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteTextures(1, &depth);
    fbo = depth = 0;
    size = 0;
}

GlTarget* GlRenderTextureCache::Get(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return nullptr;
    Entry& entry = entries_[texture.get()];
    const bool sameAsset = !entry.owner.expired() && entry.owner.lock() == texture;
    // The pixels live on the GPU alone, so a new size means a new target and the earlier picture
    // is lost.
    if (sameAsset && entry.target.fbo && entry.target.width == texture->width() &&
        entry.target.height == texture->height())
        return &entry.target;
    entry.owner = texture;
    // After a failure the entry stays with an fbo of 0, so the next Get tries again.
    if (!entry.target.Create(texture->width(), texture->height(), texture->depthBits() > 0)) return nullptr;
    return &entry.target;
}

void GlRenderTextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            it->second.target.Destroy();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderTextureCache::Clear() {
    for (auto& [key, entry] : entries_) entry.target.Destroy();
    entries_.clear();
}

// ---- texts -------------------------------------------------------------------------------------

const GlTextCache::Entry* GlTextCache::Get(std::string_view utf8, int pixelSize, int wrapWidth, TextHAlign align,
                                           uint64_t frame) {
    if (utf8.empty() || pixelSize <= 0) return nullptr;
    // The settings come before the text and contain no colon, so a text with colons can't be
    // mistaken for other settings. Size 24, wrap 0, alignment 0 and "Hi" give "24:0:0:Hi".
    std::string key = std::to_string(pixelSize) + ':' + std::to_string(wrapWidth) + ':' +
                      std::to_string(static_cast<int>(align)) + ':';
    key.append(utf8);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        TextBitmap bitmap = TextRasterizer::Shared().Render(utf8, pixelSize, wrapWidth, align);
        Entry entry;
        // A text that renders to nothing is stored with id 0, so it isn't rasterised again at each
        // lookup.
        if (!bitmap.empty()) {
            entry.id = UploadRgba(bitmap.rgba.data(), bitmap.width, bitmap.height);
            entry.width = bitmap.width;
            entry.height = bitmap.height;
        }
        it = entries_.emplace(std::move(key), entry).first;
    }
    // Stamped on hits and on empty results alike, which keeps texts still in use from ageing out
    // in Collect.
    it->second.lastUsed = frame;
    return it->second.id ? &it->second : nullptr;
}

void GlTextCache::Collect(uint64_t frame, uint64_t maxAgeFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // frame must come from the same rising counter that Get receives, because the subtraction
        // is unsigned. With a last use at 100 and a maximum age of 60, the entry survives frame
        // 160 and goes at 161.
        if (frame - it->second.lastUsed > maxAgeFrames) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextCache::Clear() {
    for (auto& [key, entry] : entries_)
        if (entry.id) glDeleteTextures(1, &entry.id);
    entries_.clear();
}

}  // namespace engine
