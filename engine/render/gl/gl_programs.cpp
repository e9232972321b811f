/*
 * Holds the GLSL sources for meshes, sky, sun shadow and screen quads, and links them into
 * programs. GlPrograms::Build passes the sources to GlLinkProgram, which compiles each stage with
 * Compile, and then stores the uniform locations so that drawing code need not look them up by
 * name. The mesh source is built twice, with and without LIT, and shares its colour helpers with
 * the sky so both treat colour alike. Sampler units are assigned once, during the build. Failures
 * travel back as 0 or false with the log in error, and Destroy deletes the linked programs.
 */
#include "engine/render/gl/gl_programs.h"

#include <vector>

namespace engine {

namespace {

// The main texture's coordinates are scaled and shifted while vMeshUv keeps the raw ones, so
// tiling the main texture does not move the mask. With scale 2 and offset 0.5, a coordinate of
// 0.25 becomes 1.0.
constexpr const char* MESH_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;  // xy scale, zw offset of the main texture
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vMeshUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vMeshUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// Colour helpers shared by the mesh and sky programs. Authored colours and textures are sRGB;
// light is added up in linear space and turned back into sRGB for the 8-bit framebuffer. The
// tone map leaves everything below its knee as it is (authored colours stay exact) and rolls
// brighter light smoothly towards white instead of clipping it.
constexpr const char* COLOR_FUNCTIONS = R"(
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToSrgb(vec3 c) { return pow(clamp(c, vec3(0.0), vec3(1.0)), vec3(1.0 / 2.2)); }
vec3 ToneMap(vec3 c) {
    const float knee = 0.6;
    vec3 over = max(c - vec3(knee), vec3(0.0));
    return min(c, vec3(knee)) + (1.0 - knee) * (vec3(1.0) - exp(-over / (1.0 - knee)));
}
// The sky's colour seen along a unit direction (linear): zenith overhead, horizon at eye level,
// ground below it.
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
vec3 SkyColor(vec3 d) {
    if (d.y >= 0.0) return mix(uSkyHorizon, uSkyZenith, pow(clamp(d.y, 0.0, 1.0), 0.6));
    return mix(uSkyHorizon, uSkyGround, clamp(-d.y * 5.0, 0.0, 1.0));
}
)";

// LIT is defined for the lit program. Colours are sRGB 0..1 as authored (emission may exceed 1).
constexpr const char* MESH_FRAGMENT = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vMeshUv;
uniform sampler2D uMainTex;
uniform sampler2D uMaskTex;
uniform int uHasMask;
uniform int uMode;          // 0 plain, 1 mask colour tints the masked part, 2 colour per mask channel
uniform vec4 uColor;
uniform vec4 uMaskColor;
uniform vec4 uRed;
uniform vec4 uGreen;
uniform vec4 uBlue;
uniform vec4 uAlpha;
uniform vec3 uEmission;
uniform vec3 uLightDir;     // unit, towards the light
uniform vec3 uLightColor;   // linear
uniform vec3 uAmbientSky;   // linear light from above and from below
uniform vec3 uAmbientGround;
uniform float uEnvironment; // strength of the sky's reflection
uniform vec3 uCameraPos;
uniform int uHasSpecColor;  // the specular families' own reflectance colour
uniform vec3 uSpecColor;
uniform float uGloss;       // smoothness 0..1
uniform float uMetallic;    // 0 dielectric (paint, plastic, glass) .. 1 bare metal
uniform int uGlass;         // reflections make the pane less see-through at grazing angles
uniform vec3 uFogColor;     // linear
uniform vec2 uFogRange;     // start, end in metres; no fog when end <= start
// Sun shadow: the map's depths seen from the sun, the matrix from world space to the map's
// 0..1 coordinates and depth, one texel's size in map units and the reach in metres.
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform mat4 uShadowMatrix;
uniform float uShadowTexel;
uniform float uShadowNormalBias;
uniform float uShadowDistance;
// Point and spot lights (lamps, street lights): world position, colour x intensity, range in
// metres, and for spots the unit direction with the cosines of the inner and outer cone.
#define MAX_LOCAL_LIGHTS 8
uniform int uLocalCount;
uniform vec3 uLocalPos[MAX_LOCAL_LIGHTS];
uniform vec3 uLocalColor[MAX_LOCAL_LIGHTS];
uniform float uLocalRange[MAX_LOCAL_LIGHTS];
uniform vec3 uLocalDir[MAX_LOCAL_LIGHTS];
uniform vec2 uLocalCone[MAX_LOCAL_LIGHTS];  // cos inner, cos outer; below -1 for a point light
out vec4 fragColor;

const float PI = 3.14159265;

// Share of the sun reaching the point: 1 lit, 0 in full shadow. Eight filtered depth
// comparisons (each blends 2x2 texels) scattered over a disc of uShadowTexel soften the edge
// into a penumbra of a few centimetres whatever the map's resolution; shadows fade out towards
// their reach.
const vec2 SHADOW_TAPS[8] = vec2[8](vec2(-0.94, -0.34), vec2(0.95, -0.31), vec2(-0.09, -0.99), vec2(0.34, 0.29),
                                    vec2(-0.81, 0.56), vec2(0.47, 0.88), vec2(-0.30, 0.36), vec2(0.62, -0.70));
float SunShadow(vec3 n, float viewDistance) {
    if (uShadowOn == 0) return 1.0;
    vec4 c = uShadowMatrix * vec4(vWorld + n * uShadowNormalBias, 1.0);
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int i = 0; i < 8; ++i) sum += texture(uShadowMap, vec3(c.xy + SHADOW_TAPS[i] * uShadowTexel, c.z));
    float fade = smoothstep(0.8 * uShadowDistance, uShadowDistance, viewDistance);
    return mix(sum * 0.125, 1.0, fade);
}

// Light reflected towards the eye from one light: a diffuse part and a microfacet highlight
// whose width follows the roughness (wide and dim when matte, a small hot spot when polished).
vec3 Shade(vec3 n, vec3 v, vec3 l, vec3 diffuseColor, vec3 f0, float a) {
    float nl = max(dot(n, l), 0.0);
    if (nl <= 0.0) return vec3(0.0);
    float nv = max(dot(n, v), 1e-3);
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float a2 = a * a;
    float dd = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * dd * dd);
    float vis = 0.5 / (nl * sqrt(nv * nv * (1.0 - a2) + a2) + nv * sqrt(nl * nl * (1.0 - a2) + a2));
    vec3 F = f0 + (vec3(1.0) - f0) * pow(1.0 - max(dot(v, h), 0.0), 5.0);
    return (diffuseColor + PI * D * vis * F) * nl;
}

void main() {
    vec4 base = texture(uMainTex, vUv) * uColor;
    if (uMode == 1) {
        float m = uHasMask != 0 ? texture(uMaskTex, vMeshUv).r : 1.0;
        base *= mix(vec4(1.0), uMaskColor, m);
    } else if (uMode == 2) {
        vec4 tint = uRed;
        if (uHasMask != 0) {
            vec4 m = texture(uMaskTex, vMeshUv);
            float sum = m.r + m.g + m.b + m.a;
            tint = sum > 0.0001 ? (uRed * m.r + uGreen * m.g + uBlue * m.b + uAlpha * m.a) / sum : vec4(1.0);
        }
        base *= tint;
    }
    vec3 albedo = ToLinear(base.rgb);
    float alpha = base.a;
    float viewDistance = length(uCameraPos - vWorld);
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 toEye = (uCameraPos - vWorld) / max(viewDistance, 1e-4);
    if (dot(n, toEye) < 0.0) n = -n;  // faces seen from behind (open shells, glass) light as their front
    float metallic = clamp(uMetallic, 0.0, 1.0);
    float rough = 1.0 - clamp(uGloss, 0.0, 1.0);
    float a = max(rough * rough, 0.002);
    vec3 f0 = uHasSpecColor != 0 ? ToLinear(uSpecColor) : mix(vec3(0.04), albedo, metallic);
    vec3 diffuseColor = albedo * (1.0 - metallic);
    vec3 rgb = Shade(n, toEye, uLightDir, diffuseColor, f0, a) * uLightColor;
    if (dot(n, uLightDir) > 0.0) rgb *= SunShadow(n, viewDistance);  // faces turned away have no sun to lose
    rgb += diffuseColor * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // The sky mirrored in the surface, blurred towards its average as the surface roughens;
    // the Fresnel rise at grazing angles is what makes paint and glass read as glossy.
    float nv = max(dot(n, toEye), 0.0);
    vec3 r = reflect(-toEye, n);
    vec3 env = mix(SkyColor(r), 0.5 * (uSkyHorizon + uSkyZenith), rough);
    vec3 fresnel = f0 + (max(vec3(1.0 - rough), f0) - f0) * pow(1.0 - nv, 5.0);
    rgb += env * fresnel * uEnvironment;
    if (uGlass != 0) alpha = clamp(alpha + (1.0 - alpha) * dot(fresnel, vec3(0.333)), 0.0, 1.0);
    for (int i = 0; i < uLocalCount; ++i) {
        vec3 toLight = uLocalPos[i] - vWorld;
        float dist = length(toLight);
        if (dist >= uLocalRange[i] || dist < 1e-4) continue;
        vec3 l = toLight / dist;
        // Smooth fall to nothing at the range.
        float k = 1.0 - (dist * dist) / (uLocalRange[i] * uLocalRange[i]);
        float att = k * k;
        float c = dot(-l, uLocalDir[i]);
        att *= smoothstep(uLocalCone[i].y, uLocalCone[i].x, c);
        rgb += uLocalColor[i] * att * Shade(n, toEye, l, diffuseColor, f0, max(a, 0.01));
    }
    rgb += ToLinear(uEmission);
#else
    vec3 rgb = albedo + ToLinear(uEmission);
#endif
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((viewDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f * (2.0 - f));
    }
#ifdef LIT
    rgb = ToneMap(rgb);
#endif
    fragColor = vec4(ToSrgb(rgb), alpha);
}
)";

// The sky: one triangle over the whole view behind everything, each pixel coloured by the
// direction it looks along; a sun disc with its glow, and stars at night.
constexpr const char* SKY_VERTEX = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view direction is the far point minus the near point, both unprojected, so no camera
// position is needed. The sun's disc has full strength within about 1.15 degrees of its centre and
// ends at about 1.8 degrees, with two wider glows around it. There is no version line here because
// Build puts one before the shared colour functions.
constexpr const char* SKY_FRAGMENT = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSunDir;     // unit, towards the sun
uniform vec3 uSunColor;   // linear; black hides the disc
uniform float uStars;     // 0..1
out vec4 fragColor;
float Hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
void main() {
    vec4 nearP = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    vec3 rgb = SkyColor(d);
    float s = max(dot(d, uSunDir), 0.0);
    rgb += uSunColor * (smoothstep(0.9995, 0.9998, s) * 8.0 + pow(s, 64.0) * 0.35 + pow(s, 6.0) * 0.08);
    if (uStars > 0.0 && d.y > 0.0) {
        vec3 cell = floor(d * 300.0);
        // One star in a few hundred cells, a round point in the middle of its cell.
        float star = step(0.997, Hash(cell)) * smoothstep(0.3, 0.1, length(fract(d * 300.0) - vec3(0.5)));
        rgb += vec3(star * uStars * smoothstep(0.0, 0.25, d.y));
    }
    fragColor = vec4(ToSrgb(ToneMap(rgb)), 1.0);
}
)";

// Depths of the shadow casters seen from the sun.
constexpr const char* SHADOW_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// Empty because the rasterizer writes depth by itself; the pass has no colour output.
constexpr const char* SHADOW_FRAGMENT = R"(#version 330 core
void main() {}
)";

// Screen quads come in batches: every quad carries its tint, its texture's slot among the
// batch's textures, whether the texture is coverage only (text) and its radial fill.
constexpr const char* SCREEN_VERTEX = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // pixels from the bottom-left of the target
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;     // 0..1 across the drawn rectangle
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aParams;    // texture slot, alpha only (0/1), fill amount
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out int vSlot;
flat out int vAlphaOnly;
flat out float vFill;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vSlot = int(aParams.x + 0.5);
    vAlphaOnly = int(aParams.y + 0.5);
    vFill = aParams.z;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// GLSL 3.30 accepts only constant indices into a sampler array, which is why the slot is picked by
// a chain of comparisons. The array length must match TEXTURE_SLOTS. The swapped arguments of atan
// put zero at the top and count clockwise: a point straight to the right gives 0.25, so a fill of
// 0.25 keeps the upper right quarter.
constexpr const char* SCREEN_FRAGMENT = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in int vSlot;
flat in int vAlphaOnly;  // text: the texture's alpha is coverage, its colour is ignored
flat in float vFill;     // below 1: clockwise from the top, this share of the full turn shown
uniform sampler2D uTex[8];
out vec4 fragColor;
void main() {
    // Derivatives before any branch, so every slot samples at the right level.
    vec2 dx = dFdx(vUv), dy = dFdy(vUv);
    if (vFill < 1.0) {
        vec2 d = vLocal - vec2(0.5);
        float turn = atan(d.x, d.y) / 6.28318530718;
        if (turn < 0.0) turn += 1.0;
        if (turn > vFill) discard;
    }
    vec4 t;
    if (vSlot == 0) t = textureGrad(uTex[0], vUv, dx, dy);
    else if (vSlot == 1) t = textureGrad(uTex[1], vUv, dx, dy);
    else if (vSlot == 2) t = textureGrad(uTex[2], vUv, dx, dy);
    else if (vSlot == 3) t = textureGrad(uTex[3], vUv, dx, dy);
    else if (vSlot == 4) t = textureGrad(uTex[4], vUv, dx, dy);
    else if (vSlot == 5) t = textureGrad(uTex[5], vUv, dx, dy);
    else if (vSlot == 6) t = textureGrad(uTex[6], vUv, dx, dy);
    else t = textureGrad(uTex[7], vUv, dx, dy);
    fragColor = vAlphaOnly != 0 ? vec4(vColor.rgb, vColor.a * t.a) : t * vColor;
}
)";

// GL joins the source strings in order as if they were one text, so a version line can stand only
// in the first. Returns a shader that the caller must delete, or 0 after copying the log to error,
// which may be null.
GLuint Compile(GLenum type, const std::vector<const char*>& sources, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit, with its terminating zero included.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Returns a program owned by the caller, or 0 with nothing left behind. Each stage takes a list of
// strings so that programs can share pieces of source.
GLuint GlLinkProgram(const std::vector<const char*>& vertex, const std::vector<const char*>& fragment, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // The vertex shader has already compiled by now and would leak if only the fragment stage
        // failed.
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program, so the
    // caller has a single object to look after.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    // Linking can fail even when both stages compiled, for instance when a fragment input has no
    // matching vertex output.
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = std::string("program link failed: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

namespace {

// Fills one program struct from the shared mesh source. On failure the id is 0 and the locations
// are not touched.
bool BuildMesh(GlMeshProgram& p, bool lit, std::string* error) {
    // The version line must come first, and LIT must be defined before the mesh source tests it,
    // so both go into the leading string.
    const char* header = lit ? "#version 330 core\n#define LIT 1\n" : "#version 330 core\n";
    p.id = GlLinkProgram({MESH_VERTEX}, {header, COLOR_FUNCTIONS, MESH_FRAGMENT}, error);
    if (!p.id) return false;
    // A uniform the linked program does not use yields -1, and glUniform ignores that location.
    // This lets the lit and unlit programs share one struct, although the unlit one has no use for
    // the lights. A misspelt name would be just as silent.
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.model = at("uModel");
    p.viewProj = at("uViewProj");
    // The transformed normal need not have unit length, since the lit fragment code normalizes it
    // again after interpolation.
    p.normalMatrix = at("uNormalMatrix");
    p.texST = at("uTexST");
    p.mainTex = at("uMainTex");
    p.maskTex = at("uMaskTex");
    p.hasMask = at("uHasMask");
    // In mode 2 the mask channels are weights divided by their sum: red 0.2 alone gives the full
    // uRed, while equal red and green give their average. A sum near zero leaves the base
    // untinted. Without a mask, mode 1 tints the whole surface and mode 2 uses uRed.
    p.mode = at("uMode");
    p.color = at("uColor");
    p.maskColor = at("uMaskColor");
    p.red = at("uRed");
    p.green = at("uGreen");
    p.blue = at("uBlue");
    p.alpha = at("uAlpha");
    p.emission = at("uEmission");
    p.lightDir = at("uLightDir");
    // Light may add up beyond 1 because ToneMap compresses it afterwards: values up to 0.6 stay as
    // they are, and 1.0 comes out at about 0.85 before the sRGB conversion.
    p.lightColor = at("uLightColor");
    // The two ambient colours are blended by the normal's height: a surface facing up gets the sky
    // colour, one facing down the ground colour, and a vertical wall half of each.
    p.ambientSky = at("uAmbientSky");
    p.ambientGround = at("uAmbientGround");
    p.environment = at("uEnvironment");
    p.skyZenith = at("uSkyZenith");
    p.skyHorizon = at("uSkyHorizon");
    p.skyGround = at("uSkyGround");
    p.hasSpecColor = at("uHasSpecColor");
    // At 0 the surface reflects 4 percent head-on and keeps its diffuse colour; at 1 the albedo
    // becomes the reflectance and the diffuse part vanishes. A separate specular colour replaces
    // the reflectance, but metallic still scales the diffuse part.
    p.metallic = at("uMetallic");
    // Reflection fills in part of the missing opacity: alpha 0.3 with an average Fresnel term of
    // 0.5 rises to about 0.65.
    p.glass = at("uGlass");
    p.fogColor = at("uFogColor");
    // With a range of 100 to 300, a point 200 away has f = 0.5 and takes 0.5 * 1.5 = 0.75 of the
    // fog colour. The mix happens in linear space, before tone mapping.
    p.fogRange = at("uFogRange");
    p.shadowMap = at("uShadowMap");
    p.shadowOn = at("uShadowOn");
    // The shader never divides by w, so this matrix must map straight into the 0..1 range, as an
    // orthographic projection does. Points beyond the map's sides or far depth count as lit.
    p.shadowMatrix = at("uShadowMatrix");
    p.shadowTexel = at("uShadowTexel");
    // Moves the tested point along its normal before the lookup, which keeps a lit surface from
    // shadowing itself.
    p.shadowNormalBias = at("uShadowNormalBias");
    // The fade covers the last fifth of the reach: with 50 metres it starts at 40 and shadows are
    // gone at 50.
    p.shadowDistance = at("uShadowDistance");
    p.cameraPos = at("uCameraPos");
    p.specColor = at("uSpecColor");
    // Roughness is squared before it sets the highlight width, so gloss 0.5 gives 0.25. A floor of
    // 0.002 keeps a perfectly smooth surface from collapsing the highlight to zero width.
    p.gloss = at("uGloss");
    // The count must not exceed MAX_LOCAL_LIGHTS, since the shader loops up to it without a check
    // of its own. The array locations below name the first element, and one glUniform call with a
    // count fills the rest.
    p.localCount = at("uLocalCount");
    p.localPos = at("uLocalPos");
    p.localColor = at("uLocalColor");
    // Brightness falls smoothly to zero at the range: at distance 5 of 10, k is 0.75 and the light
    // keeps 0.5625.
    p.localRange = at("uLocalRange");
    p.localDir = at("uLocalDir");
    p.localCone = at("uLocalCone");
    glUseProgram(p.id);
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.maskTex, 1);
    // The shadow map needs a unit of its own, because GL rejects draws where a comparison sampler
    // and an ordinary one refer to the same unit.
    glUniform1i(p.shadowMap, GlMeshProgram::SHADOW_UNIT);
    return true;
}

}  // namespace

// Stops at the first failure, leaving the programs already linked for Destroy to delete. Ids from
// an earlier build are overwritten, so call Destroy before building again.
bool GlPrograms::Build(std::string* error) {
    if (!BuildMesh(lit, true, error) || !BuildMesh(unlit, false, error)) return false;
    sky.id = GlLinkProgram({SKY_VERTEX}, {"#version 330 core\n", COLOR_FUNCTIONS, SKY_FRAGMENT}, error);
    if (!sky.id) return false;
    sky.invViewProj = glGetUniformLocation(sky.id, "uInvViewProj");
    // Uniform values belong to one program, so the sky colours set here do not reach the mesh
    // programs, which have their own copies.
    sky.zenith = glGetUniformLocation(sky.id, "uSkyZenith");
    sky.horizon = glGetUniformLocation(sky.id, "uSkyHorizon");
    sky.ground = glGetUniformLocation(sky.id, "uSkyGround");
    sky.sunDir = glGetUniformLocation(sky.id, "uSunDir");
    sky.sunColor = glGetUniformLocation(sky.id, "uSunColor");
    sky.stars = glGetUniformLocation(sky.id, "uStars");
    shadow.id = GlLinkProgram({SHADOW_VERTEX}, {SHADOW_FRAGMENT}, error);
    if (!shadow.id) return false;
    // Casters go through uModel just as in the mesh program, so a shadow lines up with its mesh
    // when both receive the same matrix.
    shadow.model = glGetUniformLocation(shadow.id, "uModel");
    shadow.lightViewProj = glGetUniformLocation(shadow.id, "uLightViewProj");
    screen.id = GlLinkProgram({SCREEN_VERTEX}, {SCREEN_FRAGMENT}, error);
    if (!screen.id) return false;
    // Turns pixels into clip space: on a target 800 wide, x 200 becomes 200 / 800 * 2 - 1 = -0.5.
    screen.screen = glGetUniformLocation(screen.id, "uScreen");
    screen.tex = glGetUniformLocation(screen.id, "uTex");
    glUseProgram(screen.id);
    // Slot i reads texture unit i, which GlPainter::Flush relies on when it binds a batch's
    // textures.
    GLint units[GlScreenProgram::TEXTURE_SLOTS];
    for (int i = 0; i < GlScreenProgram::TEXTURE_SLOTS; ++i) units[i] = i;
    glUniform1iv(screen.tex, GlScreenProgram::TEXTURE_SLOTS, units);
    glUseProgram(0);
    return true;
}

void GlPrograms::Destroy() {
    // The loop works on pointers to the ids so that each can be reset to 0, which makes a second
    // call harmless.
    for (GLuint* id : {&lit.id, &unlit.id, &screen.id, &sky.id, &shadow.id})
        if (*id) {
            glDeleteProgram(*id);
            *id = 0;
        }
}

}  // namespace engine
