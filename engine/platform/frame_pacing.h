#pragma once
// How fast a window draws. Vsync is asked for and paces the frames where the driver honours
// it; the cap below holds in any case, because some drivers (software GL among them) accept
// vsync and then do not wait, and a game that spins at hundreds of frames a second on a menu
// costs the player a core or more for nothing.

namespace engine {

// Frames a second when the display does not report its refresh rate.
constexpr int FALLBACK_REFRESH_HZ = 60;
// Frames a second at most while the game is paused (time scale 0): enough for the pause menu to
// show a change, little enough to cost nothing. Input wakes the game at once.
constexpr int PAUSED_FPS = 4;

// The frames a second a window draws at most: the player's cap (requestedCap > 0) or the
// display's refresh rate (FALLBACK_REFRESH_HZ when it is 0 or unknown); PAUSED_FPS at most
// while paused. Vsync at the same rate is not slowed by the cap: a frame that is late starts
// the next one at once.
int WindowFrameCap(int requestedCap, int displayRefreshHz, bool paused);

}  // namespace engine
