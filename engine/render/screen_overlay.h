#pragma once
// A layer drawn over the scene and the UI, for things that are not part of any scene (the ad
// being watched). The ads layer fills the slot; the renderer calls it at the end of every frame
// it draws, with a painter for that frame.
//
//   engine::ScreenOverlay::SetDrawCallback([](engine::OverlayPainter& p) {
//       p.FillRect({0, 0, float(p.width()), float(p.height())}, {0, 0, 0, 0.85f});
//       p.DrawText({0, 0, float(p.width()), float(p.height())}, "Ad 5", 48, engine::Color::White(),
//                  engine::TextHAlign::Center, engine::TextVAlign::Middle);
//   });

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/render/text_rasterizer.h"
#include "engine/math/rect.h"

namespace engine {

class Sprite;

// Draws in screen pixels, origin bottom-left, in call order (later on top), alpha blended.
class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    virtual int width() const = 0;   // pixels
    virtual int height() const = 0;  // pixels
    virtual void FillRect(const Rect& rect, Color color) = 0;
    virtual void DrawSprite(const Rect& rect, const Sprite& sprite, Color tint) = 0;
    // Text wrapped to the rect's width and clipped to the rect.
    virtual void DrawText(const Rect& rect, std::string_view utf8, int pixelSize, Color color,
                          TextHAlign hAlign = TextHAlign::Left, TextVAlign vAlign = TextVAlign::Top) = 0;
};

class ScreenOverlay {
public:
    using DrawCallback = std::function<void(OverlayPainter&)>;
    // Replaces the callback; an empty one clears the slot. Cleared on a simulated relaunch.
    static void SetDrawCallback(DrawCallback callback);
    // Runs the callback, if any, then draws the notice (the renderer calls this).
    static void Draw(OverlayPainter& painter);
};

// A short line of text at the bottom of the screen that goes away by itself ("progress could not
// be saved: disk full"). One at a time: a new one replaces the one showing. Drawn over the
// overlay, so it shows even while an ad plays.
class ScreenNotice {
public:
    static constexpr double DEFAULT_SECONDS = 4.0;  // of real time

    static void Show(std::string text, double seconds = DEFAULT_SECONDS);
    // The text while it shows; nullopt once its time is up.
    static std::optional<std::string> Current();
    static void Draw(OverlayPainter& painter);
};

}  // namespace engine
