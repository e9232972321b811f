/*
 * Cuts an image's screen rect to its fill amount, which is clamped again on read because
 * fillAmount can be written directly.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"

namespace engine {

Image::~Image() = default;
ENGINE_COMPONENT(Image);

void Image::SetFillAmount(float amount) { fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 1.0f; }

float Image::ClampedFill() const { return std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f; }

Rect Image::FilledWorldRect() const {
    Rect r = GetWorldRect();
    // Only the size shrinks: 200 pixels wide at 0.25 gives 50.
    if (fillMethod == FillMethod::Horizontal) r.width *= ClampedFill();
    else if (fillMethod == FillMethod::Vertical) r.height *= ClampedFill();
    return r;
}

}  // namespace engine
