#pragma once
// GlRenderer: draws a runtime's scene through its camera, then the UI and the screen overlay,
// into a framebuffer of the current OpenGL 3.3 core context. The same code draws the window and
// the offscreen screenshots; only the context and the framebuffer differ.
//
//   engine::GlRenderer renderer;           // with a context current
//   if (!renderer.Init(&error)) ...
//   renderer.RenderFrame(runtime, 0, width, height);   // 0: the window's framebuffer
//
// GPU copies of meshes and textures are made on first draw and kept per asset; they are freed
// once the asset is gone. Everything here runs on the main thread with the context current.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_quality.h"

namespace engine {

class Camera;
class Material;
class RenderTexture;

class GlRenderer {
public:
    GlRenderer();
    // Frees every GL object; the context it was made on must still be current.
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the programs on the current context; false with the reason in *error.
    bool Init(std::string* error);
    bool ready() const;

    // One frame into framebuffer (0 for the window) of width x height pixels: cameras that
    // draw into render textures, then the view of the main camera (cleared to its background
    // or its sky; black without a camera) with the sun's shadow, multisampled at the quality's
    // samples, then the UI canvases and the screen overlay.
    void RenderFrame(Runtime& runtime, unsigned framebuffer, int width, int height);
    void RenderScene(Runtime& runtime, unsigned framebuffer, int width, int height);
    void RenderUi(Runtime& runtime, unsigned framebuffer, int width, int height);

    // Copies source over target through a material (its "_Color" tints the copy; the source is
    // the material's "_MainTex"). A null source or a source never drawn into copies nothing; a
    // null target is the framebuffer of the frame being drawn (or of the last one).
    void Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& target,
              const Material* material);

    // One frame drawn into an offscreen framebuffer of width x height, read back as RGBA8 rows
    // bottom to top. False with the reason in *error.
    bool RenderFrameToPixels(Runtime& runtime, int width, int height, std::vector<uint8_t>* rgba,
                             std::string* error);
    // Clears the offscreen framebuffer of that size to black without drawing anything: the
    // cost floor a drawn frame is measured against.
    bool ClearOffscreenFrame(int width, int height);
    // Waits until the GPU has finished every command given so far.
    void Finish();

    // The shadow map, multisampling and draw distance the next frames are drawn with (medium
    // until set).
    void SetQuality(const RenderQuality& quality);
    const RenderQuality& quality() const;

    // Frees the uploads of assets that are gone; RenderFrame runs it every 120 frames.
    void CollectGarbage();

    struct Stats {
        int drawCalls = 0;         // last frame
        int meshesDrawn = 0;       // last frame, sub-mesh draws
        size_t cachedMeshes = 0;
        size_t cachedTextures = 0;
        size_t cachedTexts = 0;
        uint64_t meshUploads = 0;  // since Init
        uint64_t textureUploads = 0;
    };
    Stats stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The camera a frame is seen through: Camera::main(), else the first enabled camera on an
// active object that draws to the screen; nullptr when there is none.
Camera* FindRenderCamera(Runtime& runtime);

// Marks every mesh renderer of the scene visible or not as the render camera sees it in a view
// of that aspect (width / height), without drawing: headless runs get their visibility
// notifications the same way a window does. Disabled renderers read as not visible. A scene
// without renderers costs only the look at the empty list, here in the caller's frame.
void UpdateRendererVisibility(Runtime& runtime, float aspect);
inline void UpdateVisibility(Runtime& runtime, float aspect) {
    if (!runtime.ComponentsOfType<MeshRenderer>().empty()) UpdateRendererVisibility(runtime, aspect);
}

}  // namespace engine
