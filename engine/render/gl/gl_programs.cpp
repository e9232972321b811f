#include "engine/render/gl/gl_programs.h"

#include <vector>

namespace engine {

namespace {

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

// LIT is defined for the lit program. Colours are linear 0..1 (emission may exceed 1).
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
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uSpecColor;
uniform float uGloss;       // 0..1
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
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPos - vWorld);
    if (dot(n, toEye) < 0.0) n = -n;  // faces seen from behind (open shells, glass) light as their front
    float diffuse = max(dot(n, uLightDir), 0.0);
    vec3 halfway = normalize(uLightDir + toEye);
    float spec = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), mix(8.0, 256.0, uGloss)) : 0.0;
    vec3 rgb = base.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * uSpecColor * spec + uEmission;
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
        float nl = max(dot(n, l), 0.0);
        vec3 h = normalize(l + toEye);
        float sp = nl > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 256.0, uGloss)) : 0.0;
        rgb += uLocalColor[i] * att * (base.rgb * nl + uSpecColor * sp);
    }
#else
    vec3 rgb = base.rgb + uEmission;
#endif
    fragColor = vec4(rgb, base.a);
}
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

GLuint Compile(GLenum type, const std::vector<const char*>& sources, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint GlLinkProgram(const std::vector<const char*>& vertex, const std::vector<const char*>& fragment, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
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

bool BuildMesh(GlMeshProgram& p, bool lit, std::string* error) {
    const char* header = lit ? "#version 330 core\n#define LIT 1\n" : "#version 330 core\n";
    p.id = GlLinkProgram({MESH_VERTEX}, {header, MESH_FRAGMENT}, error);
    if (!p.id) return false;
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.model = at("uModel");
    p.viewProj = at("uViewProj");
    p.normalMatrix = at("uNormalMatrix");
    p.texST = at("uTexST");
    p.mainTex = at("uMainTex");
    p.maskTex = at("uMaskTex");
    p.hasMask = at("uHasMask");
    p.mode = at("uMode");
    p.color = at("uColor");
    p.maskColor = at("uMaskColor");
    p.red = at("uRed");
    p.green = at("uGreen");
    p.blue = at("uBlue");
    p.alpha = at("uAlpha");
    p.emission = at("uEmission");
    p.lightDir = at("uLightDir");
    p.lightColor = at("uLightColor");
    p.ambient = at("uAmbient");
    p.cameraPos = at("uCameraPos");
    p.specColor = at("uSpecColor");
    p.gloss = at("uGloss");
    p.localCount = at("uLocalCount");
    p.localPos = at("uLocalPos");
    p.localColor = at("uLocalColor");
    p.localRange = at("uLocalRange");
    p.localDir = at("uLocalDir");
    p.localCone = at("uLocalCone");
    glUseProgram(p.id);
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.maskTex, 1);
    return true;
}

}  // namespace

bool GlPrograms::Build(std::string* error) {
    if (!BuildMesh(lit, true, error) || !BuildMesh(unlit, false, error)) return false;
    screen.id = GlLinkProgram({SCREEN_VERTEX}, {SCREEN_FRAGMENT}, error);
    if (!screen.id) return false;
    screen.screen = glGetUniformLocation(screen.id, "uScreen");
    screen.tex = glGetUniformLocation(screen.id, "uTex");
    glUseProgram(screen.id);
    GLint units[GlScreenProgram::TEXTURE_SLOTS];
    for (int i = 0; i < GlScreenProgram::TEXTURE_SLOTS; ++i) units[i] = i;
    glUniform1iv(screen.tex, GlScreenProgram::TEXTURE_SLOTS, units);
    glUseProgram(0);
    return true;
}

void GlPrograms::Destroy() {
    for (GLuint* id : {&lit.id, &unlit.id, &screen.id})
        if (*id) {
            glDeleteProgram(*id);
            *id = 0;
        }
}

}  // namespace engine
