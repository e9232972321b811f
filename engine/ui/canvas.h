#pragma once
// Canvas: the root of a screen-space overlay UI, drawn over the scene.
//
// Layout sizes are authored in reference units for referenceResolution; the canvas scales them
// to the screen with one factor, matching the width, the height, or a blend of the two
// (matchWidthOrHeight 0 = width, 1 = height), or with fitReference by the smaller of the two
// ratios, so the whole reference area always fits (a portrait screen shows a landscape layout
// smaller, with room to spare above and below, instead of cutting its sides off). Canvases are drawn in sortOrder (higher in front);
// equal orders in hierarchy order. A canvas inside another canvas is part of its parent's drawing.

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/render/rect.h"

namespace engine {

class Canvas : public Component {
public:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    ~Canvas() override;

    Vector2 referenceResolution{1280, 720};  // reference units
    float matchWidthOrHeight = 0;            // 0..1
    bool fitReference = false;               // scale by the smaller ratio (match is unused)
    int sortOrder = 0;

    template <class F> void Fields(F&& f) {
        f("referenceResolution", referenceResolution);
        f("matchWidthOrHeight", matchWidthOrHeight);
        f("fitReference", fitReference);
        f("sortOrder", sortOrder);
    }

    // Screen pixels per reference unit. The blend between the width and height ratios is
    // geometric (in log2 space), so a screen twice as wide and half as high as the reference
    // scales by 1 at match 0.5. A degenerate reference gives 1.
    float scaleFactor() const;

    // The screen size in pixels, set by the platform (1280x720 headless, and after a relaunch).
    // Sizes below 1 pixel are raised to 1.
    static void SetScreenSize(int width, int height);
    static Vector2 ScreenSize();
};

}  // namespace engine
