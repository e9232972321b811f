#include "engine/render/screen_overlay.h"

#include <utility>

#include "engine/core/process_state.h"

namespace engine {

namespace {

ScreenOverlay::DrawCallback& Slot() {
    static ScreenOverlay::DrawCallback callback;
    return callback;
}

const ProcessState::Registration resetOverlay([] { Slot() = nullptr; });

}  // namespace

void ScreenOverlay::SetDrawCallback(DrawCallback callback) { Slot() = std::move(callback); }
bool ScreenOverlay::HasDrawCallback() { return static_cast<bool>(Slot()); }

void ScreenOverlay::Draw(OverlayPainter& painter) {
    // A copy, so the callback may replace or clear itself while it draws.
    DrawCallback callback = Slot();
    if (callback) callback(painter);
}

}  // namespace engine
