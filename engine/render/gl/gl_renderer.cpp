#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/screen_overlay.h"
#include "engine/render/ui_pass.h"
#include "engine/render/camera.h"
#include "engine/render/camera_effect.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/gl_caches.h"
#include "engine/render/gl/gl_painter.h"
#include "engine/render/gl/gl_post_effects.h"
#include "engine/render/gl/gl_programs.h"
#include "engine/render/lens_flare.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"
#include "engine/render/text_display.h"

namespace engine {

namespace {
constexpr const char* LOG = "render";

// Light of a scene with no directional light: a soft key light from above and in front, so
// props are never drawn flat black in a scene that forgot its sun.
constexpr Vector3 DEFAULT_LIGHT_DIR{0.3f, 0.8f, -0.52f};
constexpr float DEFAULT_LIGHT_INTENSITY = 0.8f;
// Uploads of assets that are gone are freed this often (frames); texts unused this long too.
constexpr uint64_t COLLECT_EVERY_FRAMES = 120;
// World height of one line of a TextDisplay, in the object's local units (its scale sizes it).
constexpr float TEXT_DISPLAY_LINE_HEIGHT = 1.0f;
// A lens flare's glow diameter at brightness 1, as a share of the view's height.
constexpr float FLARE_SIZE = 0.25f;

// The six planes of a view's frustum in world space, from its view-projection matrix: a point p
// is inside plane i when dot(n, p) + d >= 0 (left, right, bottom, top, near, far; not normalised).
struct Frustum {
    struct Plane {
        float x, y, z, w;
    };
    Plane planes[6];

    explicit Frustum(const Matrix4x4& m) {
        for (int axis = 0; axis < 3; ++axis) {
            for (int side = 0; side < 2; ++side) {
                const float sign = side ? -1.0f : 1.0f;
                planes[axis * 2 + side] = {m(3, 0) + sign * m(axis, 0), m(3, 1) + sign * m(axis, 1),
                                           m(3, 2) + sign * m(axis, 2), m(3, 3) + sign * m(axis, 3)};
            }
        }
    }

    // False only when the whole box lies outside one plane: its corner furthest along the
    // plane's normal is still outside (the same answer as testing all eight corners in clip space).
    bool Overlaps(const Bounds& box) const {
        const Vector3 c = box.center, e = box.extents;
        for (const Plane& p : planes) {
            const float centre = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
            const float reach = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
            if (centre + reach < 0) return false;
        }
        return true;
    }
};

// Whether a component is in a state to be drawn or searched: alive, on a live object that is
// active in the hierarchy.
bool InScene(const Component& c) { return c.Alive() && c.gameObject().Alive() && c.gameObject().activeInHierarchy(); }

// Families that are drawn by their kind as they stand; any other name is drawn lit, with a
// warning once per name.
bool KnownFamily(const std::string& name) {
    using namespace ShaderNames;
    static const std::string_view known[] = {
        Standard, StandardSpecular, MaskedStandartSpecular, CustomStandardSpecular, StandardColorSpecular,
        StandardColor3Specular, ColorMaskStandard, ColorMaskStandardSpecular, UnlitColor, UnlitTexture,
        UIDefault, TransparentDiffuse, "Zu/MaskedStandart (Specular setup)"};
    for (std::string_view k : known)
        if (name == k) return true;
    return name.starts_with("Custom/") || name.starts_with("ColorMask/") || name.starts_with("Zu/");
}

ShaderKind KindOfMaterial(const Material& material) {
    const std::shared_ptr<Shader>& shader = material.shader();
    if (!shader) return ShaderKind::Lit;
    // Spelled with a space by some content; the same masked family.
    if (shader->name() == "Zu/MaskedStandart (Specular setup)") return ShaderKind::MaskedTint;
    if (shader->kind() == ShaderKind::Lit && shader->name().starts_with("ColorMask/")) return ShaderKind::ColorMask;
    return shader->kind();
}

bool IsTransparent(ShaderKind kind) { return kind == ShaderKind::Transparent || kind == ShaderKind::UI; }

void NormalMatrix(const Matrix4x4& model, float out[9]) {
    const Matrix4x4 n = model.Inverse().Transpose();
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = n(row, col);
}

float ToLinear(float c) { return std::pow(std::clamp(c, 0.0f, 64.0f), 2.2f); }
Vector3 ToLinear(Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

// The light around the scene: the sky's colours (sRGB, as authored), the ambient light from
// above and below (linear), how strongly surfaces mirror the sky, and the stars.
struct Environment {
    Color zenith, horizon, ground;
    Vector3 ambientSky, ambientGround;
    float reflection = 1.0f;
    float stars = 0.0f;
};

// The sky presets: a clear blue day, an orange dusk, a dark blue night with stars.
Environment SkyEnvironment(SkyPreset preset) {
    switch (preset) {
        case SkyPreset::Dusk:
            return {{0.22f, 0.27f, 0.48f, 1}, {0.96f, 0.58f, 0.36f, 1}, {0.26f, 0.2f, 0.17f, 1},
                    {0.1f, 0.08f, 0.1f}, {0.04f, 0.03f, 0.03f}, 0.8f, 0.0f};
        case SkyPreset::Night:
            return {{0.01f, 0.015f, 0.05f, 1}, {0.06f, 0.08f, 0.14f, 1}, {0.02f, 0.02f, 0.025f, 1},
                    {0.02f, 0.025f, 0.04f}, {0.01f, 0.01f, 0.012f}, 0.5f, 0.8f};
        default:
            return {{0.24f, 0.44f, 0.8f, 1}, {0.72f, 0.82f, 0.92f, 1}, {0.36f, 0.34f, 0.31f, 1},
                    {0.16f, 0.18f, 0.22f}, {0.07f, 0.065f, 0.06f}, 1.0f, 0.0f};
    }
}

// A camera that clears to a colour sits in a studio: soft white light from above, its own
// background at eye level, a dark floor below, for reflections and ambient light.
Environment StudioEnvironment(Color background) {
    return {{0.62f, 0.62f, 0.64f, 1}, {background.r, background.g, background.b, 1}, {0.1f, 0.1f, 0.1f, 1},
            {0.16f, 0.16f, 0.17f}, {0.06f, 0.06f, 0.06f}, 0.8f, 0.0f};
}

struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const GlMesh* mesh = nullptr;
    const Mesh::SubMesh* subMesh = nullptr;
    const Material* material = nullptr;
    ShaderKind kind = ShaderKind::Lit;
    Matrix4x4 model;
    float distance2 = 0;  // squared distance from the camera to the renderer's bounds centre
};

}  // namespace

Camera* FindRenderCamera(Runtime& runtime) {
    if (Camera* main = Camera::main()) return main;
    Camera* found = nullptr;
    for (Camera* camera : runtime.ComponentsOfType<Camera>()) {
        if (!InScene(*camera) || !camera->enabled() || camera->targetTexture) continue;
        if (!found || runtime.ComesFirst(camera->gameObject(), found->gameObject())) found = camera;
    }
    return found;
}

void UpdateRendererVisibility(Runtime& runtime, float aspect) {
    auto renderers = runtime.ComponentsOfType<MeshRenderer>();
    if (renderers.empty()) return;
    Camera* camera = FindRenderCamera(runtime);
    const Frustum frustum(camera ? camera->ProjectionMatrix(aspect) * camera->worldToCameraMatrix()
                                 : Matrix4x4::Identity());
    // Visibility is decided for every renderer first; the changes are then reported in hierarchy
    // order, skipping renderers that a notification destroyed or deactivated.
    std::vector<std::pair<MeshRenderer*, bool>> changes;
    for (MeshRenderer* renderer : renderers) {
        if (!InScene(*renderer)) continue;
        const bool visible = camera && renderer->enabled() && camera->DrawsLayer(renderer->gameObject().layer()) &&
                             frustum.Overlaps(renderer->bounds());
        if (visible != renderer->isVisible()) changes.emplace_back(renderer, visible);
    }
    if (changes.empty()) return;
    std::vector<size_t> order(1, 0);
    if (changes.size() > 1) {
        std::vector<const SceneObject*> objects;
        objects.reserve(changes.size());
        for (const auto& change : changes) objects.push_back(&change.first->gameObject());
        order = runtime.HierarchyOrder(objects);
    }
    std::vector<Ref<MeshRenderer>> refs;
    refs.reserve(changes.size());
    for (const auto& change : changes) refs.emplace_back(change.first);
    for (size_t i : order) {
        MeshRenderer* renderer = refs[i].Get();
        if (renderer && InScene(*renderer)) renderer->SetVisible(changes[i].second);
    }
}

struct GlRenderer::Impl {
    GlPrograms programs;
    GlMeshCache meshes;
    GlTextureCache textures;
    GlRenderTextureCache targets;
    GlTextCache texts;
    GLuint white = 0;
    GLuint flareTexture = 0;
    GLuint emptyVao = 0;  // the sky's triangle makes its corners from the vertex index
    std::unique_ptr<GlPainter> painter;
    GlPostEffects post;
    bool ready = false;

    uint64_t frame = 0;
    GLuint frameBuffer = 0;  // target of the frame being drawn (or the last one)
    int frameWidth = 1, frameHeight = 1;
    std::set<std::string, std::less<>> warnedShaders;

    struct FlareState {
        Ref<LensFlare> flare;
        float fade = 0;  // 0..1, eased towards 1 while the flare is in view
    };
    std::vector<FlareState> flares;
    GlTarget capture;                // offscreen frame for screenshots
    RenderQuality quality = RenderQuality::ForLevel(RenderQuality::MEDIUM);
    std::vector<GlMultisampleTarget> msaaTargets;  // one per size drawn at lately
    GlTarget windowResolve;                        // the window's view, resolved on its way in
    GlShadowMap shadowMap;
    // The sun's shadow of the view being drawn.
    struct ShadowState {
        bool active = false;
        Matrix4x4 world;         // world -> map coordinates 0..1 and depth 0..1
        float texel = 0;         // the soft edge's radius in map units
        float normalBias = 0;    // metres along the normal a receiver is looked up from
        float distance = 0;      // metres from the camera the shadow reaches
    } shadow;
    std::shared_ptr<Mesh> textQuad;  // unit quad facing -Z that world texts are drawn on

    int drawCalls = 0;
    int meshesDrawn = 0;

    ~Impl() {
        painter.reset();
        post.Destroy();
        textQuad.reset();
        capture.Destroy();
        for (GlMultisampleTarget& t : msaaTargets) t.Destroy();
        windowResolve.Destroy();
        shadowMap.Destroy();
        meshes.Clear();
        textures.Clear();
        targets.Clear();
        texts.Clear();
        if (white) glDeleteTextures(1, &white);
        if (flareTexture) glDeleteTextures(1, &flareTexture);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        programs.Destroy();
    }

    void MakeBuiltInTextures() {
        const uint8_t pixel[4] = {255, 255, 255, 255};
        white = UploadRgba(pixel, 1, 1, false, true);
        // A round glow: bright core, soft falloff to nothing at the edge.
        constexpr int SIZE = 64;
        std::vector<uint8_t> glow(SIZE * SIZE * 4);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const float dx = (x + 0.5f) / SIZE * 2 - 1, dy = (y + 0.5f) / SIZE * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = r >= 1 ? 0.0f : std::pow(1 - r, 2.2f);
                uint8_t* p = &glow[(y * SIZE + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(std::lround(a * 255));
            }
        flareTexture = UploadRgba(glow.data(), SIZE, SIZE);
    }

    void WarnUnknownShader(const Material& material) {
        const std::shared_ptr<Shader>& shader = material.shader();
        if (!shader || KnownFamily(shader->name())) return;
        if (warnedShaders.insert(shader->name()).second)
            Log::WarningFormat(LOG, "Unknown shader {0} (material {1}); drawn with the lit program",
                               shader->name(), material.name());
    }

    void BindTexture(int unit, const std::shared_ptr<Texture>& texture) {
        glActiveTexture(GL_TEXTURE0 + unit);
        const GLuint id = textures.Get(texture);
        glBindTexture(GL_TEXTURE_2D, id ? id : white);
    }

    // Sets a mesh program's material uniforms; returns the program used.
    const GlMeshProgram& UseMaterial(const Material& material, ShaderKind kind) {
        const bool unlit = kind == ShaderKind::UnlitColor || kind == ShaderKind::UnlitTexture || kind == ShaderKind::UI;
        const GlMeshProgram& p = unlit ? programs.unlit : programs.lit;
        glUseProgram(p.id);
        Color color = material.color();
        std::shared_ptr<Texture> mainTexture = material.mainTexture();
        if (kind == ShaderKind::UnlitColor) mainTexture = nullptr;     // flat colour only
        if (kind == ShaderKind::UnlitTexture) color = Color::White();  // the texture as it is
        glUniform4f(p.color, color.r, color.g, color.b, color.a);
        const Vector2 scale = material.mainTextureScale(), offset = material.mainTextureOffset();
        glUniform4f(p.texST, scale.x, scale.y, offset.x, offset.y);
        BindTexture(0, mainTexture);

        GlTintMode mode = GlTintMode::Plain;
        if (kind == ShaderKind::MaskedTint) mode = GlTintMode::Masked;
        if (kind == ShaderKind::ColorMask) mode = GlTintMode::ColorMask;
        glUniform1i(p.mode, static_cast<int>(mode));
        std::shared_ptr<Texture> mask = material.GetTexture("_MaskTex");
        if (!mask) mask = material.GetTexture("_Mask");
        glUniform1i(p.hasMask, mask && mode != GlTintMode::Plain ? 1 : 0);
        BindTexture(1, mode != GlTintMode::Plain ? mask : nullptr);
        auto setColor = [&](GLint location, std::string_view name, Color fallback) {
            const Color c = material.GetColor(name, fallback);
            glUniform4f(location, c.r, c.g, c.b, c.a);
        };
        setColor(p.maskColor, "_MaskColor", Color::White());
        setColor(p.red, "_RedColor", Color::White());
        setColor(p.green, "_GreenColor", Color::White());
        setColor(p.blue, "_BlueColor", Color::White());
        setColor(p.alpha, "_AlphaColor", Color::White());

        const Color emission = material.GetColor("_EmissionColor", Color::Black());
        glUniform3f(p.emission, emission.r, emission.g, emission.b);
        // Surface families: smoothness ("_Glossiness") sets how tight and bright the highlight
        // is, metalness ("_Metallic") whether the surface reflects in its own colour (chrome,
        // metallic paint) or only a clear coat's white (paint, carbon, plastic); the specular
        // families may give their reflectance colour ("_SpecColor"). Glass is smooth unless set.
        const bool glass = kind == ShaderKind::Transparent;
        const bool ownSpec = material.HasColor("_SpecColor");
        const Color spec = material.GetColor("_SpecColor", Color::Black());
        glUniform1i(p.hasSpecColor, ownSpec ? 1 : 0);
        glUniform3f(p.specColor, spec.r, spec.g, spec.b);
        glUniform1f(p.gloss, std::clamp(material.GetFloat("_Glossiness", glass ? 0.9f : 0.5f), 0.0f, 1.0f));
        glUniform1f(p.metallic, std::clamp(material.GetFloat("_Metallic", 0.0f), 0.0f, 1.0f));
        glUniform1i(p.glass, glass ? 1 : 0);
        return p;
    }

    // The sun: the first enabled directional light, else a soft default key light. Its
    // direction points towards the light; its colour is linear, intensity applied.
    struct Sun {
        Vector3 dir;
        Vector3 color;
    };
    Sun FindSun(Runtime& runtime) {
        for (Light* l : runtime.ComponentsOfType<Light>()) {
            if (!InScene(*l) || !l->enabled() || l->type != LightType::Directional) continue;
            const float i = std::max(0.0f, l->intensity);
            const Vector3 c = ToLinear(l->color);
            return {(l->transform().forward() * -1.0f).Normalized(), {c.x * i, c.y * i, c.z * i}};
        }
        return {DEFAULT_LIGHT_DIR.Normalized(), {DEFAULT_LIGHT_INTENSITY, DEFAULT_LIGHT_INTENSITY, DEFAULT_LIGHT_INTENSITY}};
    }

    void SetLighting(Runtime& runtime, const Vector3& cameraPos, const Matrix4x4& viewProj, const Sun& sun,
                     const Environment& env, Vector3 fogColor, Vector2 fogRange) {
        SetLocalLights(runtime, cameraPos);
        const Vector3 zenith = ToLinear(env.zenith), horizon = ToLinear(env.horizon), ground = ToLinear(env.ground);
        for (const GlMeshProgram* p : {&programs.lit, &programs.unlit}) {
            glUseProgram(p->id);
            glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, viewProj.Data());
            glUniform3f(p->lightDir, sun.dir.x, sun.dir.y, sun.dir.z);
            glUniform3f(p->lightColor, sun.color.x, sun.color.y, sun.color.z);
            glUniform3f(p->ambientSky, env.ambientSky.x, env.ambientSky.y, env.ambientSky.z);
            glUniform3f(p->ambientGround, env.ambientGround.x, env.ambientGround.y, env.ambientGround.z);
            glUniform1f(p->environment, env.reflection);
            glUniform3f(p->skyZenith, zenith.x, zenith.y, zenith.z);
            glUniform3f(p->skyHorizon, horizon.x, horizon.y, horizon.z);
            glUniform3f(p->skyGround, ground.x, ground.y, ground.z);
            glUniform3f(p->cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
            glUniform3f(p->fogColor, fogColor.x, fogColor.y, fogColor.z);
            glUniform2f(p->fogRange, fogRange.x, fogRange.y);
            glUniform1i(p->shadowOn, 0);
            if (shadow.active) {
                glUniformMatrix4fv(p->shadowMatrix, 1, GL_FALSE, shadow.world.Data());
                glUniform1f(p->shadowTexel, shadow.texel);
                glUniform1f(p->shadowNormalBias, shadow.normalBias);
                glUniform1f(p->shadowDistance, shadow.distance);
            }
        }
        glActiveTexture(GL_TEXTURE0 + GlMeshProgram::SHADOW_UNIT);
        glBindTexture(GL_TEXTURE_2D, shadow.active ? shadowMap.depth : 0);
        glActiveTexture(GL_TEXTURE0);
    }

    // The point and spot lights that reach the view, nearest to the camera first, up to what the
    // lit program takes; a light of no intensity or range is skipped.
    void SetLocalLights(Runtime& runtime, const Vector3& cameraPos) {
        constexpr int MAX = GlMeshProgram::MAX_LOCAL_LIGHTS;
        std::vector<std::pair<float, const Light*>> found;
        for (Light* l : runtime.ComponentsOfType<Light>()) {
            if (!InScene(*l) || !l->enabled() || l->type == LightType::Directional || l->intensity <= 0 ||
                l->range <= 0)
                continue;
            // Distance to the light's reach, so a big street lamp beats a small lamp beside it.
            const float reach = (l->transform().position() - cameraPos).Magnitude() - l->range;
            found.emplace_back(reach, l);
        }
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const int count = std::min<int>(MAX, static_cast<int>(found.size()));
        float pos[MAX * 3] = {}, color[MAX * 3] = {}, range[MAX] = {}, dir[MAX * 3] = {}, cone[MAX * 2] = {};
        for (int i = 0; i < count; ++i) {
            const Light& l = *found[static_cast<size_t>(i)].second;
            const Vector3 p = l.transform().position(), d = l.transform().forward().Normalized();
            pos[i * 3] = p.x, pos[i * 3 + 1] = p.y, pos[i * 3 + 2] = p.z;
            const Vector3 c = ToLinear(l.color);
            color[i * 3] = c.x * l.intensity, color[i * 3 + 1] = c.y * l.intensity, color[i * 3 + 2] = c.z * l.intensity;
            range[i] = l.range;
            dir[i * 3] = d.x, dir[i * 3 + 1] = d.y, dir[i * 3 + 2] = d.z;
            if (l.type == LightType::Spot) {
                // The cone's edge softens over its outer fifth.
                const float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
                cone[i * 2] = std::cos(half * 0.8f);
                cone[i * 2 + 1] = std::cos(half);
            } else {
                // Below every cosine: the whole sphere is inside the "cone".
                cone[i * 2] = -2.0f;
                cone[i * 2 + 1] = -3.0f;
            }
        }
        const GlMeshProgram& p = programs.lit;
        glUseProgram(p.id);
        glUniform1i(p.localCount, count);
        if (count == 0) return;
        glUniform3fv(p.localPos, count, pos);
        glUniform3fv(p.localColor, count, color);
        glUniform1fv(p.localRange, count, range);
        glUniform3fv(p.localDir, count, dir);
        glUniform2fv(p.localCone, count, cone);
    }

    void Draw(const DrawItem& item) {
        const GlMeshProgram& p = UseMaterial(*item.material, item.kind);
        glUniform1i(p.shadowOn, shadow.active && item.renderer->receiveShadows && item.kind != ShaderKind::Transparent);
        glUniformMatrix4fv(p.model, 1, GL_FALSE, item.model.Data());
        float normal[9];
        NormalMatrix(item.model, normal);
        glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.subMesh->indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(item.subMesh->indexStart) * 4));
        ++drawCalls;
        ++meshesDrawn;
    }

    // A multisampled target of that size at the quality's sample count; nullptr when the
    // quality draws without multisampling or the driver refuses the target.
    GlMultisampleTarget* MultisampleTargetFor(int width, int height) {
        if (quality.msaaSamples <= 1) return nullptr;
        for (GlMultisampleTarget& t : msaaTargets)
            if (t.width == width && t.height == height && t.samples > 0) {
                if (!t.Ensure(width, height, quality.msaaSamples)) return nullptr;
                return &t;
            }
        // A handful of sizes in use at once at most (the screen, an effect's texture); the
        // oldest goes first.
        constexpr size_t MAX_TARGETS = 3;
        if (msaaTargets.size() >= MAX_TARGETS) {
            msaaTargets.front().Destroy();
            msaaTargets.erase(msaaTargets.begin());
        }
        msaaTargets.emplace_back();
        if (!msaaTargets.back().Ensure(width, height, quality.msaaSamples)) {
            msaaTargets.pop_back();
            return nullptr;
        }
        return &msaaTargets.back();
    }

    // Averages a multisampled view into target. A window's own framebuffer may be of another
    // format than the view (no alpha, say), which a multisample resolve refuses, so the view is
    // resolved into a texture first and then copied into the window.
    void Resolve(const GlMultisampleTarget& msaa, GLuint target) {
        if (target != 0) {
            msaa.ResolveInto(target);
            return;
        }
        if ((windowResolve.width != msaa.width || windowResolve.height != msaa.height || !windowResolve.fbo) &&
            !windowResolve.Create(msaa.width, msaa.height, false)) {
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            return;
        }
        msaa.ResolveInto(windowResolve.fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, windowResolve.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, msaa.width, msaa.height, 0, 0, msaa.width, msaa.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Fits the sun's shadow map around the part of the view within the quality's shadow
    // distance (a sphere around that slice of the frustum, so the map does not swim as the
    // camera turns, its centre snapped to whole texels so edges do not crawl as it moves) and
    // draws the depths of every caster that can throw a shadow into it.
    void RenderShadowMap(Runtime& runtime, Camera& camera, float aspect, const Sun& sun, float reachLimit) {
        shadow.active = false;
        if (quality.shadowMapSize <= 0 || quality.shadowDistance <= 0 || reachLimit <= 0) return;
        const float nearPlane = std::max(camera.nearClipPlane, 0.01f);
        const float reach = std::max(std::min({quality.shadowDistance, camera.farClipPlane, reachLimit}), nearPlane + 1);
        const float tanHalf = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
        const Transform& t = camera.transform();
        const Vector3 eye = t.position(), forward = t.forward().Normalized();
        // The sphere through the slice's corners: a corner at depth z lies z * k off the axis; the
        // centre along the axis that is as far from the near corners as from the far ones, or the
        // far plane's centre when the slice is wider than deep.
        const float k2 = tanHalf * tanHalf * (1 + aspect * aspect);
        const float along = std::min(reach, 0.5f * (reach + nearPlane) * (1 + k2));
        const Vector3 centreGuess = eye + forward * along;
        const float radius = std::ceil(std::sqrt((reach - along) * (reach - along) + reach * reach * k2));
        const int size = quality.shadowMapSize;
        if (!shadowMap.Ensure(size)) return;

        const Vector3 towards = sun.dir;
        const Vector3 up = std::fabs(towards.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        // Snap the centre to the map's texel grid in the light's own plane.
        const Matrix4x4 orient = Matrix4x4::LookAt({0, 0, 0}, towards * -1.0f, up);
        const float texelWorld = 2.0f * radius / static_cast<float>(size);
        Vector3 local = orient.MultiplyPoint3x4(centreGuess);
        local.x = std::floor(local.x / texelWorld) * texelWorld;
        local.y = std::floor(local.y / texelWorld) * texelWorld;
        const Vector3 centre = orient.Inverse().MultiplyPoint3x4(local);
        // Casters up to BEHIND metres sunwards of the sphere still shadow it (a tall stand, a
        // bridge, a hill).
        constexpr float BEHIND = 250.0f;
        const Matrix4x4 lightView = Matrix4x4::LookAt(centre + towards * (radius + BEHIND), centre, up);
        const Matrix4x4 lightProj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + BEHIND);
        const Matrix4x4 lightViewProj = lightProj * lightView;
        const Frustum lightFrustum(lightViewProj);

        glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.fbo);
        glViewport(0, 0, size, size);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // Both faces cast: ground planes and open shells have only one. The offset keeps lit
        // faces from shadowing themselves.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(programs.shadow.id);
        glUniformMatrix4fv(programs.shadow.lightViewProj, 1, GL_FALSE, lightViewProj.Data());
        auto renderers = runtime.ComponentsOfType<MeshRenderer>();
        const size_t count = renderers.size();
        for (size_t r = 0; r < count; ++r) {
            MeshRenderer* renderer = renderers[r];
            if (!renderer || !InScene(*renderer) || !renderer->enabled() || !renderer->castShadows) continue;
            if (!camera.DrawsLayer(renderer->gameObject().layer()) || !lightFrustum.Overlaps(renderer->bounds())) continue;
            const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
            if (!filter || !filter->sharedMesh) continue;
            const GlMesh* mesh = meshes.Get(filter->sharedMesh);
            if (!mesh) continue;
            const auto& materials = renderer->sharedMaterials();
            const auto& subMeshes = filter->sharedMesh->subMeshes;
            bool modelSet = false;
            glBindVertexArray(mesh->vao);
            for (size_t i = 0; i < subMeshes.size() && i < materials.size(); ++i) {
                if (!materials[i] || subMeshes[i].indexCount == 0) continue;
                const ShaderKind kind = KindOfMaterial(*materials[i]);
                // Glass, lamps, markers and signs let the sun through.
                if (IsTransparent(kind) || kind == ShaderKind::UnlitColor || kind == ShaderKind::UnlitTexture) continue;
                if (!modelSet) {
                    const Matrix4x4 model = renderer->transform().localToWorldMatrix();
                    glUniformMatrix4fv(programs.shadow.model, 1, GL_FALSE, model.Data());
                    modelSet = true;
                }
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(subMeshes[i].indexCount), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(subMeshes[i].indexStart) * 4));
                ++drawCalls;
            }
        }
        glBindVertexArray(0);
        glDisable(GL_POLYGON_OFFSET_FILL);

        // Clip space -1..1 to map coordinates 0..1.
        Matrix4x4 bias = Matrix4x4::Identity();
        for (int i = 0; i < 3; ++i) {
            bias(i, i) = 0.5f;
            bias(i, 3) = 0.5f;
        }
        shadow.active = true;
        shadow.world = bias * lightViewProj;
        // The filter's radius: a texel and a half, or the penumbra's width where texels are small.
        constexpr float PENUMBRA_METRES = 0.08f;
        shadow.texel = std::max(1.5f / static_cast<float>(size), PENUMBRA_METRES / (2.0f * radius));
        // Receivers look their depth up from off their surface by the filter's reach, so the
        // scattered taps do not find the surface itself and speckle it.
        shadow.normalBias = std::max(texelWorld * 1.5f, shadow.texel * 2.0f * radius * 1.2f);
        shadow.distance = reach;
    }

    // The sky behind everything: drawn over the cleared view without touching depth.
    void DrawSky(const Matrix4x4& viewProj, const Environment& env, const Sun& sun, SkyPreset preset) {
        const GlSkyProgram& p = programs.sky;
        glUseProgram(p.id);
        const Matrix4x4 inverse = viewProj.TryInverse().value_or(Matrix4x4::Identity());
        glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, inverse.Data());
        const Vector3 zenith = ToLinear(env.zenith), horizon = ToLinear(env.horizon), ground = ToLinear(env.ground);
        glUniform3f(p.zenith, zenith.x, zenith.y, zenith.z);
        glUniform3f(p.horizon, horizon.x, horizon.y, horizon.z);
        glUniform3f(p.ground, ground.x, ground.y, ground.z);
        glUniform3f(p.sunDir, sun.dir.x, sun.dir.y, sun.dir.z);
        // The moon is a smaller, paler light than the sun's disc at day and dusk.
        const float disc = preset == SkyPreset::Night ? 0.25f : 1.0f;
        glUniform3f(p.sunColor, sun.color.x * disc, sun.color.y * disc, sun.color.z * disc);
        glUniform1f(p.stars, env.stars);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        ++drawCalls;
    }

    // Draws the scene through one camera into framebuffer target (width x height): the sun's
    // shadow map first (only for the view on screen), then the view, multisampled when the
    // quality asks for it and resolved into the target.
    void DrawCamera(Runtime& runtime, Camera& camera, GLuint target, int width, int height, bool setVisibility) {
        const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
        const Sun sun = FindSun(runtime);
        const bool sky = camera.clearFlags == CameraClearFlags::Sky;
        const Environment env = sky ? SkyEnvironment(camera.sky) : StudioEnvironment(camera.backgroundColor);
        const float farLimit = quality.drawDistance;
        const float farPlane = farLimit > 0 ? std::min(camera.farClipPlane, farLimit) : camera.farClipPlane;
        Vector2 fogRange{camera.fogStart, camera.fogEnd};
        // A view cut short by the quality's draw distance fades into the sky before its edge.
        if (sky && farPlane < camera.farClipPlane) {
            const bool fogged = fogRange.y > fogRange.x;
            fogRange.y = fogged ? std::min(fogRange.y, farPlane * 0.95f) : farPlane * 0.95f;
            fogRange.x = fogged ? std::min(fogRange.x, fogRange.y * 0.5f) : farPlane * 0.5f;
        }
        const Vector3 fogColor = ToLinear(sky ? env.horizon : camera.backgroundColor);

        const Matrix4x4 view = camera.worldToCameraMatrix();
        const Matrix4x4 viewProj = camera.ProjectionMatrix(aspect, farLimit) * view;
        const Vector3 cameraPos = camera.transform().position();
        // What the camera sees decides the visibility notifications, the same at every quality
        // level (game logic may listen to them); the draw distance only decides what is drawn.
        const Frustum frustum(farLimit > 0 ? camera.ProjectionMatrix(aspect) * view : viewProj);
        const Frustum drawn(viewProj);
        std::vector<DrawItem> opaque, transparent;
        float shadowReach = 0;  // the farthest point of a receiver in view, in metres
        auto renderers = runtime.ComponentsOfType<MeshRenderer>();
        const size_t rendererCount = renderers.size();  // notifications may add renderers
        for (size_t r = 0; r < rendererCount; ++r) {
            MeshRenderer* renderer = renderers[r];
            if (!renderer || !InScene(*renderer)) continue;
            bool visible = renderer->enabled() && camera.DrawsLayer(renderer->gameObject().layer());
            const Bounds bounds = renderer->bounds();
            visible = visible && frustum.Overlaps(bounds);
            if (setVisibility) renderer->SetVisible(visible);
            if (!visible || !InScene(*renderer) || (farLimit > 0 && !drawn.Overlaps(bounds))) continue;
            const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
            if (!filter || !filter->sharedMesh) continue;
            const GlMesh* mesh = meshes.Get(filter->sharedMesh);
            if (!mesh) continue;
            const Matrix4x4 model = renderer->transform().localToWorldMatrix();
            const float d2 = (bounds.center - cameraPos).SqrMagnitude();
            if (renderer->receiveShadows)
                shadowReach = std::max(shadowReach, std::sqrt(d2) + bounds.extents.Magnitude());
            const auto& materials = renderer->sharedMaterials();
            const auto& subMeshes = filter->sharedMesh->subMeshes;
            for (size_t i = 0; i < subMeshes.size() && i < materials.size(); ++i) {
                if (!materials[i] || subMeshes[i].indexCount == 0) continue;
                WarnUnknownShader(*materials[i]);
                DrawItem item{renderer, mesh, &subMeshes[i], materials[i].get(), KindOfMaterial(*materials[i]),
                              model, d2};
                (IsTransparent(item.kind) ? transparent : opaque).push_back(item);
            }
        }

        // The sun's shadow reaches no further than the farthest receiver: a small room gets a
        // sharper map than a whole race track.
        if (setVisibility) RenderShadowMap(runtime, camera, aspect, sun, shadowReach);
        else shadow.active = false;

        GlMultisampleTarget* msaa = MultisampleTargetFor(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa ? msaa->fbo : target);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        if (sky) DrawSky(viewProj, env, sun, camera.sky);
        SetLighting(runtime, cameraPos, viewProj, sun, env, fogColor, fogRange);


        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Back faces are not drawn: a closed pane of glass tints once, not twice. Meshes wind
        // their front faces clockwise, and the projection keeps that on screen.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        for (const DrawItem& item : opaque) Draw(item);

        // Glass and world-space UI: blended over the opaque scene, farthest first, reading depth
        // without writing it so panes behind panes still show.
        std::stable_sort(transparent.begin(), transparent.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.distance2 > b.distance2; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : transparent) Draw(item);
        glDisable(GL_CULL_FACE);  // a sign reads (mirrored) from behind too
        DrawTextDisplays(runtime, camera);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);

        DrawLensFlares(runtime, camera, width, height);
        if (msaa) Resolve(*msaa, target);
        else glBindFramebuffer(GL_FRAMEBUFFER, target);
    }

    // Texts in the world: a quad facing the object's -Z (towards a camera in front of it), one
    // line TEXT_DISPLAY_LINE_HEIGHT high in local units, centred on the object; depth tested
    // like glass, so a plate hides behind the car in front of it.
    void DrawTextDisplays(Runtime& runtime, Camera& camera) {
        auto displays = runtime.ComponentsOfType<TextDisplay>();
        if (displays.empty()) return;
        if (!textQuad) textQuad = MeshBuilder::Quad(1, 1);
        const GlMesh* quad = meshes.Get(textQuad);
        if (!quad || textQuad->subMeshes.empty()) return;
        const GlMeshProgram& p = programs.unlit;
        glUseProgram(p.id);
        glUniform4f(p.texST, 1, 1, 0, 0);
        glUniform1i(p.mode, static_cast<int>(GlTintMode::Plain));
        glUniform1i(p.hasMask, 0);
        glUniform3f(p.emission, 0, 0, 0);
        glBindVertexArray(quad->vao);
        for (TextDisplay* display : displays) {
            if (!InScene(*display) || !display->enabled() || display->text.empty()) continue;
            if (!camera.DrawsLayer(display->gameObject().layer())) continue;
            const GlTextCache::Entry* text =
                texts.Get(display->text, std::clamp(display->fontSize, 1, 512), 0, TextHAlign::Center, frame);
            if (!text) continue;
            const float h = TEXT_DISPLAY_LINE_HEIGHT;
            const float w = h * static_cast<float>(text->width) / static_cast<float>(std::max(1, text->height));
            const Matrix4x4 model = display->transform().localToWorldMatrix() * Matrix4x4::Scale({w, h, 1});
            glUniformMatrix4fv(p.model, 1, GL_FALSE, model.Data());
            float normal[9];
            NormalMatrix(model, normal);
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
            const Color c = display->color;
            glUniform4f(p.color, c.r, c.g, c.b, c.a);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, text->id);
            const Mesh::SubMesh& sub = textQuad->subMeshes[0];
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(sub.indexStart) * 4));
            ++drawCalls;
        }
    }

    // What a camera effect may do while the screen's camera draws: copies into the screen's
    // framebuffer or between render textures, through the post-effect passes.
    struct EffectContext final : RenderContext {
        Impl& d;
        GLuint screen;
        int width, height;
        EffectContext(Impl& impl, GLuint framebuffer, int w, int h) : d(impl), screen(framebuffer), width(w), height(h) {}
        int screenWidth() const override { return width; }
        int screenHeight() const override { return height; }
        void Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& target,
                  const Material* material) override {
            GlTarget* from = source ? d.targets.Get(source) : nullptr;
            if (!from) return;
            GLuint fbo = screen;
            int w = width, h = height;
            if (target) {
                GlTarget* to = d.targets.Get(target);
                if (!to || to == from) return;  // a copy onto itself would read what it writes
                fbo = to->fbo;
                w = to->width;
                h = to->height;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            if (material && material->shaderName() == ShaderNames::MotionBlur)
                d.post.MotionBlur(from->color, w, h, material->GetFloat("_BlurValue"));
            else
                d.post.Copy(from->color, w, h, material ? material->color() : Color::White());
            glBindFramebuffer(GL_FRAMEBUFFER, d.frameBuffer);
        }
    };

    // The camera that draws the screen, with the camera effects on its object: they may send the
    // picture through a render texture of their own before it reaches the screen.
    void DrawScreenCamera(Runtime& runtime, Camera& camera, GLuint framebuffer, int width, int height) {
        std::vector<Ref<CameraEffect>> effects;
        for (CameraEffect* effect : camera.gameObject().GetComponents<CameraEffect>())
            if (effect->isActiveAndEnabled()) effects.emplace_back(effect);
        if (effects.empty()) {
            DrawCamera(runtime, camera, framebuffer, width, height, true);
            return;
        }
        EffectContext context(*this, framebuffer, width, height);
        for (const Ref<CameraEffect>& effect : effects)
            if (effect) effect->OnCameraPreRender(camera, context);
        GlTarget* target = camera.targetTexture ? targets.Get(camera.targetTexture) : nullptr;
        if (target) {
            glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
            frameBuffer = target->fbo;
            DrawCamera(runtime, camera, target->fbo, target->width, target->height, true);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            frameBuffer = framebuffer;
        } else {
            DrawCamera(runtime, camera, framebuffer, width, height, true);
        }
        for (const Ref<CameraEffect>& effect : effects)
            if (effect) effect->OnCameraPostRender(camera, context);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        frameBuffer = framebuffer;
    }

    void DrawLensFlares(Runtime& runtime, Camera& camera, int width, int height) {
        const float dt = std::clamp(Time::UnscaledDeltaTime(), 0.0f, 0.1f);
        // Keep the fade of flares seen before; drop the ones that are gone.
        std::erase_if(flares, [](const FlareState& s) { return !s.flare; });
        std::vector<LensFlare*> found;
        for (LensFlare* flare : runtime.ComponentsOfType<LensFlare>())
            if (InScene(*flare)) found.push_back(flare);
        if (found.empty()) return;
        painter->Begin(width, height, frame);
        painter->SetAdditive(true);
        for (LensFlare* flare : found) {
            auto it = std::find_if(flares.begin(), flares.end(), [&](const FlareState& s) { return s.flare == flare; });
            const bool firstSeen = it == flares.end();
            if (firstSeen) {
                flares.push_back({Ref<LensFlare>(flare), 0.0f});
                it = flares.end() - 1;
            }
            const Vector3 screen = camera.WorldToScreenPoint(flare->transform().position(), static_cast<float>(width),
                                                             static_cast<float>(height));
            const bool inView = flare->enabled() && camera.DrawsLayer(flare->gameObject().layer()) && screen.z > 0 &&
                                screen.x >= 0 && screen.x <= width && screen.y >= 0 && screen.y <= height &&
                                !LensFlare::Occluded(camera.transform().position(), flare->transform().position());
            // A flare there from the start shows at once; one that comes into view fades in.
            if (firstSeen) it->fade = inView ? 1.0f : 0.0f;
            const float step = std::max(0.0f, flare->fadeSpeed) * dt;
            it->fade = inView ? std::min(1.0f, it->fade + (flare->fadeSpeed > 0 ? step : 1.0f))
                              : std::max(0.0f, it->fade - (flare->fadeSpeed > 0 ? step : 1.0f));
            const float brightness = std::max(0.0f, flare->brightness) * it->fade;
            if (brightness <= 0.0f || !inView) continue;
            const float size = FLARE_SIZE * static_cast<float>(height) * brightness;
            const Color c = flare->color;
            painter->DrawTexture({screen.x - size * 0.5f, screen.y - size * 0.5f, size, size}, flareTexture,
                                 {0, 0, 1, 1}, {c.r, c.g, c.b, std::min(1.0f, c.a * brightness)});
        }
        painter->SetAdditive(false);
        painter->End();
        drawCalls += painter->drawCalls();
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string* error) {
    if (impl_->ready) return true;
    std::string why;
    if (!impl_->programs.Build(&why)) {
        if (error) *error = "Cannot build the renderer's programs: " + why;
        impl_->programs.Destroy();
        return false;
    }
    if (!impl_->post.Build(&why)) {
        if (error) *error = "Cannot build the renderer's programs: " + why;
        impl_->programs.Destroy();
        return false;
    }
    impl_->MakeBuiltInTextures();
    glGenVertexArrays(1, &impl_->emptyVao);
    impl_->painter = std::make_unique<GlPainter>(impl_->programs.screen, impl_->textures, impl_->texts, impl_->white);
    impl_->ready = true;
    return true;
}

bool GlRenderer::ready() const { return impl_->ready; }

void GlRenderer::RenderScene(Runtime& runtime, unsigned framebuffer, int width, int height) {
    if (!impl_->ready) return;
    Impl& d = *impl_;
    width = std::max(1, width);
    height = std::max(1, height);

    // Cameras that draw into render textures first (in depth order), so the main view can use them.
    std::vector<Camera*> cameras;
    for (Camera* camera : runtime.ComponentsOfType<Camera>())
        if (InScene(*camera)) cameras.push_back(camera);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* camera : cameras) {
        if (!camera->enabled() || !camera->targetTexture) continue;
        if (GlTarget* target = d.targets.Get(camera->targetTexture)) {
            glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
            d.frameBuffer = target->fbo;
            d.frameWidth = target->width;
            d.frameHeight = target->height;
            d.DrawCamera(runtime, *camera, target->fbo, target->width, target->height, false);
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    d.frameBuffer = framebuffer;
    d.frameWidth = width;
    d.frameHeight = height;
    if (Camera* camera = FindRenderCamera(runtime)) {
        d.DrawScreenCamera(runtime, *camera, framebuffer, width, height);
    } else {
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UpdateVisibility(runtime, static_cast<float>(width) / static_cast<float>(height));
    }
}

void GlRenderer::RenderUi(Runtime& runtime, unsigned framebuffer, int width, int height) {
    if (!impl_->ready) return;
    Impl& d = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    d.painter->Begin(width, height, d.frame);
    UiPass::Draw(runtime, *d.painter);
    ScreenOverlay::Draw(*d.painter);
    d.painter->End();
    d.drawCalls += d.painter->drawCalls();
}

void GlRenderer::RenderFrame(Runtime& runtime, unsigned framebuffer, int width, int height) {
    if (!impl_->ready) return;
    Impl& d = *impl_;
    ++d.frame;
    d.drawCalls = 0;
    d.meshesDrawn = 0;
    RenderScene(runtime, framebuffer, width, height);
    RenderUi(runtime, framebuffer, std::max(1, width), std::max(1, height));
    if (d.frame % COLLECT_EVERY_FRAMES == 0) CollectGarbage();
}

void GlRenderer::Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& target,
                      const Material* material) {
    if (!impl_->ready || !source) return;
    Impl& d = *impl_;
    GlTarget* from = d.targets.Get(source);
    if (!from) return;
    GLuint fbo = d.frameBuffer;
    int width = d.frameWidth, height = d.frameHeight;
    if (target) {
        GlTarget* to = d.targets.Get(target);
        if (!to || to == from) return;  // a copy onto itself would read what it writes
        fbo = to->fbo;
        width = to->width;
        height = to->height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const Color tint = material ? material->color() : Color::White();
    d.painter->Begin(width, height, d.frame);
    glDisable(GL_BLEND);  // a copy replaces what was there
    d.painter->DrawTexture({0, 0, static_cast<float>(width), static_cast<float>(height)}, from->color, {0, 0, 1, 1},
                           tint);
    glEnable(GL_BLEND);
    d.painter->End();
    glBindFramebuffer(GL_FRAMEBUFFER, d.frameBuffer);
}

bool GlRenderer::RenderFrameToPixels(Runtime& runtime, int width, int height, std::vector<uint8_t>* rgba,
                                     std::string* error) {
    if (!impl_->ready) {
        if (error) *error = "the renderer is not ready";
        return false;
    }
    Impl& d = *impl_;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        if (error) *error = "frame size " + std::to_string(width) + "x" + std::to_string(height) + " out of range";
        return false;
    }
    if (d.capture.width != width || d.capture.height != height || !d.capture.fbo) {
        if (!d.capture.Create(width, height, true)) {
            if (error) *error = "cannot make an offscreen framebuffer";
            return false;
        }
    }
    RenderFrame(runtime, d.capture.fbo, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, d.capture.fbo);
    if (rgba) {
        rgba->resize(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Framebuffer rows start at the bottom, as the frame's do.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
        // The picture is opaque whatever alpha the blending left behind.
        for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool GlRenderer::ClearOffscreenFrame(int width, int height) {
    if (!impl_->ready || width < 1 || height < 1 || width > 16384 || height > 16384) return false;
    Impl& d = *impl_;
    if ((d.capture.width != width || d.capture.height != height || !d.capture.fbo) &&
        !d.capture.Create(width, height, true))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, d.capture.fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void GlRenderer::Finish() { glFinish(); }

void GlRenderer::SetQuality(const RenderQuality& quality) { impl_->quality = quality; }
const RenderQuality& GlRenderer::quality() const { return impl_->quality; }

void GlRenderer::CollectGarbage() {
    Impl& d = *impl_;
    d.meshes.Collect();
    d.textures.Collect();
    d.targets.Collect();
    d.texts.Collect(d.frame, COLLECT_EVERY_FRAMES);
}

GlRenderer::Stats GlRenderer::stats() const {
    const Impl& d = *impl_;
    Stats s;
    s.drawCalls = d.drawCalls;
    s.meshesDrawn = d.meshesDrawn;
    s.cachedMeshes = d.meshes.size();
    s.cachedTextures = d.textures.size();
    s.cachedTexts = d.texts.size();
    s.meshUploads = d.meshes.uploads();
    s.textureUploads = d.textures.uploads();
    return s;
}

}  // namespace engine
