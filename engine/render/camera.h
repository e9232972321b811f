#pragma once
// Camera: a perspective view from its object's position along the object's forward (+Z), with
// its up along the object's up. Scale does not affect the view.
//
// Screen coordinates are pixels with the origin at the bottom-left, x to the right, y up.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/ray.h"
#include "engine/render/texture.h"

namespace engine {

// What a camera clears its view to before drawing: its background colour, or a sky.
enum class CameraClearFlags { SolidColor = 0, Sky = 1 };
// The sky a camera with the Sky clear draws: its colours, its sun and the fog's colour.
enum class SkyPreset { Day = 0, Dusk = 1, Night = 2 };

class Camera : public Component {
public:
    Camera() = default;
    Camera(const Camera&) = default;
    // Out of line, with the type's registration, so that using the type links the registration.
    ~Camera() override;
    static constexpr std::string_view MAIN_CAMERA_TAG = "MainCamera";

    float fieldOfView = 60.0f;       // vertical, degrees
    float nearClipPlane = 0.3f;      // metres
    float farClipPlane = 1000.0f;    // metres
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    float depth = 0.0f;              // cameras draw in increasing depth, later ones on top
    int cullingMask = -1;            // layers drawn: bit n for layer n (all by default)
    // Draws into this texture instead of the screen when set.
    std::shared_ptr<RenderTexture> targetTexture;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    SkyPreset sky = SkyPreset::Day;
    // Distance fog: surfaces fade into the fog colour (the sky's horizon, or the background
    // colour without a sky) from fogStart to fogEnd metres; no fog while fogEnd <= fogStart.
    float fogStart = 0.0f;
    float fogEnd = 0.0f;

    template <class F> void Fields(F&& f) {
        f("fieldOfView", fieldOfView);
        f("nearClipPlane", nearClipPlane);
        f("farClipPlane", farClipPlane);
        f("backgroundColor", backgroundColor);
        f("depth", depth);
        f("cullingMask", cullingMask);
        f("targetTexture", targetTexture);
        f("clearFlags", clearFlags);
        f("sky", sky);
        f("fogStart", fogStart);
        f("fogEnd", fogEnd);
    }

    // The first enabled camera on an active object tagged "MainCamera" in the current scene (then
    // among the objects kept across loads), or nullptr when there is none or no runtime. The
    // answer is kept until a camera, an object's state or the scene changes.
    static Camera* main();

    // True when the layer (0..31) is in cullingMask.
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

    // The world point on a screen of the given size in pixels: x, y in pixels from the
    // bottom-left, z the distance in metres in front of the camera along its forward. A point
    // behind the camera has a negative z (and x, y mirrored through the centre), so callers test
    // z > 0 before showing something there.
    Vector3 WorldToScreenPoint(Vector3 world, float screenWidth, float screenHeight) const;
    // The ray from the camera through a screen point (pixels from the bottom-left), starting on
    // the near plane.
    Ray ScreenPointToRay(Vector2 screen, float screenWidth, float screenHeight) const;

    // For the renderer: world-to-view, and view to clip space for a view of that aspect
    // (width / height); a farLimit above 0 brings the far plane in to it (a quality setting's
    // draw distance), never past the camera's own.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix(float aspect, float farLimit = 0.0f) const;

private:
    // Clip planes and field of view made usable when content gives nonsense (0 < near < far,
    // 0 < fov < 180).
    float SafeNear() const;
    float SafeFar() const;
    float SafeTanHalfFov() const;
};

}  // namespace engine
