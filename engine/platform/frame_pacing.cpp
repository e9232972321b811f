/*
 * Works out the frame rate limit that the platform's Present turns into a wait between frames.
 */
#include "engine/platform/frame_pacing.h"

#include <algorithm>

namespace engine {

int WindowFrameCap(int requestedCap, int displayRefreshHz, bool paused) {
    // With no cap and a 144 Hz display this gives 144, and 4 once paused.
    int cap = requestedCap > 0 ? requestedCap : displayRefreshHz > 0 ? displayRefreshHz : FALLBACK_REFRESH_HZ;
    if (paused) cap = std::min(cap, PAUSED_FPS);
    return cap;
}

}  // namespace engine
