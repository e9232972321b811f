#pragma once
// The ad being shown, drawn over the game in a window: a dark full screen, what is playing, the
// seconds left and a close control in the top right corner. While an ad shows, touches go to the
// overlay only. Closing before the end skips the ad (no reward); once the time has run out the
// close control finishes it. Headless there is nothing to see: the automation layer finishes or
// skips ads instead.

#include "engine/math/vector.h"
#include "engine/render/rect.h"

namespace adsdk {

// Draws the overlay from now on, and lets the player close ads themselves: in a window the
// simulated viewer waits for the close control instead of ending the ad on its own.
void InstallOverlay();

// The input step while an ad shows: a touch that begins on the close control ends the ad.
// Returns true when an ad is on screen, so the caller keeps touches from the game's UI.
bool OverlayInputStep();

// The close control's rectangle in screen pixels (origin bottom left) for a screen of that size.
engine::Rect CloseControlRect(int screenWidth, int screenHeight);

// Closes the ad as the close control does: finished if its time has run out, skipped otherwise.
// False when no ad is showing.
bool CloseCurrentAd();

}  // namespace adsdk
