#pragma once
// Image: a sprite (or a plain rectangle when there is none) drawn in its rect, optionally filled
// only in part (progress bars, radial timers).

#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    // How fillAmount cuts the image: not at all, from the left, from the bottom, or clockwise
    // from the top.
    enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

    Image() = default;
    Image(const Image&) = default;
    ~Image() override;

    std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of the colour
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1, read clamped

    template <class F> void Fields(F&& f) {
        f("sprite", sprite);
        f("color", color);
        f("raycastTarget", raycastTarget);
        f("fillMethod", fillMethod);
        f("fillAmount", fillAmount);
    }

    void SetFillAmount(float amount);
    // fillAmount clamped to 0..1 (a non-finite amount reads as 1).
    float ClampedFill() const;
    // The part of the world rect that shows for a horizontal or vertical fill; the whole rect for
    // the other methods (the renderer cuts a radial fill itself).
    Rect FilledWorldRect() const;
};

}  // namespace engine
