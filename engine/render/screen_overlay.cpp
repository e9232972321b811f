/*
 * Holds two process-wide slots, a draw callback and one timed notice, both emptied on relaunch.
 * ScreenOverlay::Draw runs the callback first and the notice after it, so the notice ends up on
 * top. Nothing erases a notice when its time is up; Current compares the clock on each call and
 * hides it.
 */
#include "engine/render/screen_overlay.h"

#include <algorithm>
#include <utility>

#include "engine/core/process_state.h"
#include "engine/core/time.h"

namespace engine {

namespace {

ScreenOverlay::DrawCallback& Slot() {
    static ScreenOverlay::DrawCallback callback;
    return callback;
}

struct Notice {
    std::string text;
    double until = -1.0;  // real seconds since start
};

Notice& CurrentNotice() {
    static Notice notice;
    return notice;
}

const ProcessState::Registration resetOverlay([] {
    Slot() = nullptr;
    CurrentNotice() = Notice();
});

}  // namespace

void ScreenOverlay::SetDrawCallback(DrawCallback callback) { Slot() = std::move(callback); }

void ScreenOverlay::Draw(OverlayPainter& painter) {
    // A copy, so the callback may replace or clear itself while it draws.
    DrawCallback callback = Slot();
    if (callback) callback(painter);
    ScreenNotice::Draw(painter);
}

void ScreenNotice::Show(std::string text, double seconds) {
    CurrentNotice() = Notice{std::move(text), Time::RealtimeSinceStartup() + seconds};
}

std::optional<std::string> ScreenNotice::Current() {
    const Notice& notice = CurrentNotice();
    // The end time itself counts as over, so a notice shown for zero seconds does not appear.
    if (notice.text.empty() || Time::RealtimeSinceStartup() >= notice.until) return std::nullopt;
    return notice.text;
}

void ScreenNotice::Draw(OverlayPainter& painter) {
    std::optional<std::string> text = Current();
    if (!text) return;
    const float w = static_cast<float>(painter.width()), h = static_cast<float>(painter.height());
    // At a height of 1080 the text is 36 pixels and the band 72 high, starting 43.2 above the
    // bottom; below 420 the text stays at 14.
    const float size = std::max(14.0f, h / 30.0f);
    const Rect band{w * 0.1f, size * 1.2f, w * 0.8f, size * 2.0f};
    painter.FillRect(band, {0.1f, 0.1f, 0.12f, 0.85f});
    painter.DrawText(band, *text, static_cast<int>(size), Color::White(), TextHAlign::Center, TextVAlign::Middle);
}

}  // namespace engine
