#pragma once
// The player's graphics quality: 0 low, 1 medium, 2 high (shadow map size, multisampling, draw
// distance; see engine/render/render_quality.h), kept in the preference "GraphicsQuality".
//
// At start the platform applies the stored level. With none stored, a window measures what its
// first frames cost at medium, picks the level this machine can afford and stores it; headless
// drawing (tests, screenshots) uses medium without storing anything, so its pictures are the
// same on every machine and a long offscreen run does not pay for the largest shadow map. A change of the stored preference (the settings panel) is picked up
// within a second, and a window whose entry is removed (the settings' "automatic") measures and
// chooses again; SetGraphicsQuality stores and applies a level at once.

#include <string_view>

namespace engine {

inline constexpr std::string_view GRAPHICS_QUALITY_KEY = "GraphicsQuality";

// Stores the level (clamped to 0..2) in the preferences (when a store is open) and draws the
// current platform's next frames at it.
void SetGraphicsQuality(int level);
// The level the current platform draws at: the stored one, else the one being used while the
// automatic choice measures (-1 without a platform).
int GetGraphicsQuality();

// The automatic choice from what a frame costs at medium, in milliseconds: high when it leaves
// room to spare at 60 frames a second, medium when medium holds 60, low otherwise.
int ChooseGraphicsQuality(double mediumFrameMs);

}  // namespace engine
