#pragma once
// What a graphics quality level costs and buys: the sun's shadow map, the multisampling of the
// 3D view and how far the view reaches. Level 0 is low, 1 medium, 2 high; the renderer draws at
// one level at a time (GlRenderer::SetQuality), and the game keeps the player's choice in the
// preferences (engine/platform/graphics_quality.h).

namespace engine {

struct RenderQuality {
    static constexpr int LOW = 0, MEDIUM = 1, HIGH = 2;

    int level = HIGH;
    int shadowMapSize = 2048;     // texels along each side of the sun's shadow map
    float shadowDistance = 120;   // metres from the camera that shadows reach
    int msaaSamples = 4;          // 1: no multisampling
    float drawDistance = 0;       // metres; the camera's far plane is cut to it (0: not cut)

    // The settings of a level; levels outside 0..2 are clamped to the nearest.
    static RenderQuality ForLevel(int level) {
        RenderQuality q;
        q.level = level < LOW ? LOW : level > HIGH ? HIGH : level;
        switch (q.level) {
            case LOW:
                q.shadowMapSize = 1024;
                q.shadowDistance = 60;
                q.msaaSamples = 1;
                q.drawDistance = 350;
                break;
            case MEDIUM:
                q.shadowMapSize = 2048;
                q.shadowDistance = 90;
                q.msaaSamples = 2;
                q.drawDistance = 700;
                break;
            default:
                q.shadowMapSize = 4096;
                q.shadowDistance = 140;
                q.msaaSamples = 4;
                q.drawDistance = 0;
                break;
        }
        return q;
    }
};

}  // namespace engine
