#include "engine/platform/graphics_quality.h"

#include <algorithm>

#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_quality.h"

namespace engine {

namespace {
// Frame costs at medium below which a level is chosen: high needs about twice medium's
// shadow texels and samples, so medium must take under half a 60 Hz frame for it.
constexpr double HIGH_BELOW_MS = 7.0;
constexpr double MEDIUM_BELOW_MS = 15.0;
}  // namespace

void SetGraphicsQuality(int level) {
    level = std::clamp(level, RenderQuality::LOW, RenderQuality::HIGH);
    // With no store open (a test without one) the level is only applied.
    if (Prefs::IsOpen()) Prefs::SetInt(GRAPHICS_QUALITY_KEY, level);
    if (Platform* platform = Platform::Current()) platform->ApplyGraphicsQuality(level);
}

int GetGraphicsQuality() {
    Platform* platform = Platform::Current();
    return platform ? platform->graphicsQuality() : -1;
}

int ChooseGraphicsQuality(double mediumFrameMs) {
    if (mediumFrameMs < HIGH_BELOW_MS) return RenderQuality::HIGH;
    if (mediumFrameMs < MEDIUM_BELOW_MS) return RenderQuality::MEDIUM;
    return RenderQuality::LOW;
}

}  // namespace engine
