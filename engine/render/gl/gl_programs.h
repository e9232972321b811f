#pragma once
// The GPU programs the renderer draws with: a lit mesh program (the sun with its shadow, sky
// light and sky reflections, lamps, fog, with the tint modes of the car paint families), an
// unlit mesh program, the sky, the shadow map's depth pass, and a screen-space program for the
// UI, sprites, lens flares and full-screen copies.

#include <string>
#include <vector>

#include "engine/render/gl/gl.h"

namespace engine {

// Tint modes of the lit program.
enum class GlTintMode : int { Plain = 0, Masked = 1, ColorMask = 2 };

struct GlMeshProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1, normalMatrix = -1, texST = -1;
    GLint mainTex = -1, maskTex = -1, hasMask = -1, mode = -1;
    GLint color = -1, maskColor = -1, red = -1, green = -1, blue = -1, alpha = -1;
    GLint emission = -1, lightDir = -1, lightColor = -1, cameraPos = -1;
    GLint ambientSky = -1, ambientGround = -1, environment = -1, skyZenith = -1, skyHorizon = -1, skyGround = -1;
    GLint specColor = -1, hasSpecColor = -1, gloss = -1, metallic = -1, glass = -1;
    GLint fogColor = -1, fogRange = -1;
    GLint shadowMap = -1, shadowOn = -1, shadowMatrix = -1, shadowTexel = -1, shadowNormalBias = -1,
          shadowDistance = -1;
    static constexpr int SHADOW_UNIT = 2;  // texture unit of the sun's shadow map
    // Point and spot lights, lit program only (-1 in the unlit one).
    static constexpr int MAX_LOCAL_LIGHTS = 8;
    GLint localCount = -1, localPos = -1, localColor = -1, localRange = -1, localDir = -1, localCone = -1;
};

struct GlSkyProgram {
    GLuint id = 0;
    GLint invViewProj = -1, zenith = -1, horizon = -1, ground = -1, sunDir = -1, sunColor = -1, stars = -1;
};

struct GlShadowProgram {
    GLuint id = 0;
    GLint model = -1, lightViewProj = -1;
};

struct GlScreenProgram {
    static constexpr int TEXTURE_SLOTS = 8;  // textures one batch of screen quads can use
    GLuint id = 0;
    GLint screen = -1;
    GLint tex = -1;  // uTex[TEXTURE_SLOTS], bound to units 0..TEXTURE_SLOTS-1
};

// Compiles the vertex and fragment sources (each a list of parts, joined in order) and links them
// into one program on the current context; 0 with the compiler's or linker's message in *error.
GLuint GlLinkProgram(const std::vector<const char*>& vertex, const std::vector<const char*>& fragment,
                     std::string* error);

struct GlPrograms {
    GlMeshProgram lit;
    GlMeshProgram unlit;
    GlScreenProgram screen;
    GlSkyProgram sky;
    GlShadowProgram shadow;

    // Compiles and links every program on the current context; false with the compiler's
    // message in *error.
    bool Build(std::string* error);
    void Destroy();
};

}  // namespace engine
