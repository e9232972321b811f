#pragma once
// A message the player must see before the game stops, shown in a window of its own (no game
// window needed). Headless, or without a display, there is nothing to show it in.

#include <string_view>

namespace engine {

// True when the window was shown (and closed by the player).
bool ShowErrorWindow(std::string_view title, std::string_view message);

}  // namespace engine
