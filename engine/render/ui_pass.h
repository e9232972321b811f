#pragma once
// The UI drawn over the scene. The UI module installs the pass; the renderer runs it on every
// frame it draws, after the scene and before the screen overlay, with a painter for that frame.
// So the renderer needs no UI type and the UI needs no graphics library.

#include <optional>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/screen_overlay.h"

namespace engine {

class Runtime;
class Sprite;

// The overlay painter plus textured images, in the same screen pixels.
class UiPainter : public OverlayPainter {
public:
    // The uv rectangle of the sprite's texture over rect, tinted; a null sprite, or one whose
    // texture cannot be drawn, paints plain white. radialFill < 1 shows only that share of a
    // clockwise turn from the top.
    virtual void DrawImage(const Rect& rect, const Sprite* sprite, const Rect& uv, Color tint,
                           float radialFill) = 0;
    // Clips later draws to a screen rectangle; nullopt removes the clip. A painter that cannot
    // clip draws everything.
    virtual void SetClip(std::optional<Rect> clip) {}
};

namespace UiPass {

using Pass = void (*)(Runtime& runtime, UiPainter& painter);
// Installs the pass. Called from a static initialiser.
void Set(Pass pass);
// Runs the installed pass; without one nothing is drawn.
void Draw(Runtime& runtime, UiPainter& painter);

}  // namespace UiPass
}  // namespace engine
