#pragma once
// CameraEffect: a component on a camera's object that works on the picture of that camera while
// the renderer draws it. Before the camera draws, OnCameraPreRender may point the camera at a
// render texture (see RenderTexturePool); after it has drawn, OnCameraPostRender copies the
// result wherever it belongs, through a material when it wants the picture changed.
//
//   void OnCameraPreRender(Camera& camera, RenderContext& context) override {
//       texture = RenderTexturePool::GetTemporary(context.screenWidth(), context.screenHeight(), 24);
//       camera.targetTexture = texture;
//   }
//   void OnCameraPostRender(Camera& camera, RenderContext& context) override {
//       camera.targetTexture = nullptr;
//       context.Blit(texture, nullptr, material.get());   // onto the screen
//       RenderTexturePool::ReleaseTemporary(texture);
//   }
//
// The renderer calls the effects of the camera that draws the screen, in component order, only
// while the effect is enabled on an active object; a frame drawn for a screenshot gets them too.

#include <memory>

#include "engine/core/component.h"

namespace engine {

class Camera;
class Material;
class RenderTexture;

// What an effect may do while its camera is being drawn.
class RenderContext {
public:
    virtual ~RenderContext() = default;
    // The size in pixels of the screen (or offscreen frame) being drawn.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // Copies source over target (nullptr: the screen being drawn), stretched to fill it. The
    // material chooses the copy: its shader's program reads source as "_MainTex" and the
    // material's properties ("_Color" tints a plain copy); nullptr copies unchanged. A source that
    // was never drawn into copies nothing.
    virtual void Blit(const std::shared_ptr<RenderTexture>& source, const std::shared_ptr<RenderTexture>& target,
                      const Material* material) = 0;
};

class CameraEffect : public Component {
public:
    CameraEffect() = default;
    CameraEffect(const CameraEffect&) = default;

    virtual void OnCameraPreRender(Camera& camera, RenderContext& context) {}
    virtual void OnCameraPostRender(Camera& camera, RenderContext& context) {}
};

}  // namespace engine
