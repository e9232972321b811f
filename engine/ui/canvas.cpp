/*
 * Keeps one screen size for the whole process and derives each canvas's scale from it and the
 * reference resolution.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/process_state.h"

namespace engine {
namespace {

Vector2 screenSize{1280, 720};
const ProcessState::Registration resetScreen{[] { screenSize = {1280, 720}; }};

}  // namespace

Canvas::~Canvas() = default;
ENGINE_COMPONENT(Canvas);

float Canvas::scaleFactor() const {
    const Vector2 ref = referenceResolution;
    // The negated comparisons also catch NaN, which would pass a plain x <= 0 test.
    if (!(ref.x > 0) || !(ref.y > 0) || !std::isfinite(ref.x) || !std::isfinite(ref.y)) return 1.0f;
    if (fitReference) return std::min(screenSize.x / ref.x, screenSize.y / ref.y);
    const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    const float logWidth = std::log2(screenSize.x / ref.x);
    const float logHeight = std::log2(screenSize.y / ref.y);
    // With a 1280x720 reference on a 2560x720 screen the logs are 1 and 0, so match 0.5 gives
    // 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}


void Canvas::SetScreenSize(int width, int height) {
    screenSize = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

Vector2 Canvas::ScreenSize() { return screenSize; }

}  // namespace engine
