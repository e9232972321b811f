// The UI pass: every enabled top-level canvas, by sort order, images and texts in hierarchy order.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/render/ui_pass.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

TextHAlign HorizontalOf(Text::Alignment a) {
    switch (static_cast<int>(a) % 3) {
        case 1: return TextHAlign::Center;
        case 2: return TextHAlign::Right;
        default: return TextHAlign::Left;
    }
}

TextVAlign VerticalOf(Text::Alignment a) {
    switch (static_cast<int>(a) / 3) {
        case 1: return TextVAlign::Middle;
        case 2: return TextVAlign::Bottom;
        default: return TextVAlign::Top;
    }
}

void DrawImage(const Image& image, UiPainter& painter) {
    const Color color = image.DisplayColor();
    if (!(color.a > 0)) return;
    const float fill = image.ClampedFill();
    if (image.fillMethod != Image::FillMethod::None && fill <= 0.0f) return;
    const Rect rect = image.FilledWorldRect();
    Rect uv{0, 0, 1, 1};
    if (image.sprite) uv = image.sprite->uvRect();
    // The shown part of a horizontal or vertical fill takes the matching part of the sprite.
    if (image.fillMethod == Image::FillMethod::Horizontal) uv.width *= fill;
    if (image.fillMethod == Image::FillMethod::Vertical) uv.height *= fill;
    const float radial = image.fillMethod == Image::FillMethod::Radial360 ? fill : 1.0f;
    painter.DrawImage(rect, image.sprite.get(), uv, color, radial);
}

void DrawText(const Text& text, UiPainter& painter) {
    if (text.text.empty()) return;
    const Color color = text.DisplayColor();
    if (!(color.a > 0)) return;
    // fontSize is in reference units: scaled with the canvas (and any scaled parent) to pixels.
    const float pixelsPerUnit = std::fabs(RectTransform::FrameOf(text.gameObject()).scale.y);
    const int pixelSize = std::clamp(static_cast<int>(std::lround(text.fontSize * pixelsPerUnit)), 1, 512);
    painter.DrawText(text.GetWorldRect(), text.text, pixelSize, color, HorizontalOf(text.alignment),
                     VerticalOf(text.alignment));
}

void DrawUiCanvases(Runtime& runtime, UiPainter& painter) {
    // The canvases come from the runtime's list of them (no search of the scenes every frame).
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : runtime.ComponentsOfType<Canvas>()) {
        if (!canvas->Alive() || !canvas->gameObject().Alive() || !canvas->gameObject().activeInHierarchy() ||
            !canvas->enabled())
            continue;
        // A canvas inside another one is drawn as part of it, in its hierarchy place.
        const SceneObject* parent = canvas->gameObject().parentObject();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;
        canvases.push_back(canvas);
    }
    // By sort order; at the same order, as they stand in the scenes (the current scene's first,
    // then the kept objects'), whatever order they were made in.
    if (canvases.size() > 1) {
        std::vector<const SceneObject*> objects;
        objects.reserve(canvases.size());
        for (const Canvas* canvas : canvases) objects.push_back(&canvas->gameObject());
        std::vector<Canvas*> inScene;
        inScene.reserve(canvases.size());
        for (size_t i : runtime.HierarchyOrder(objects)) inScene.push_back(canvases[i]);
        canvases = std::move(inScene);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : canvases) {
        // Pre-order: a parent under its children, later siblings over earlier ones.
        canvas->gameObject().VisitTree(false, [&](SceneObject& object) {
            // A scroll view's content is clipped to the masks above it.
            painter.SetClip(RectMask::ClipOf(object));
            for (Component* component : object.Components()) {
                if (!component->enabled()) continue;
                if (detail::ComponentIs<Image>(*component))
                    DrawImage(*static_cast<Image*>(component), painter);
                else if (detail::ComponentIs<Text>(*component))
                    DrawText(*static_cast<Text*>(component), painter);
            }
            return true;
        });
    }
    painter.SetClip(std::nullopt);
}

const bool installed = [] {
    UiPass::Set(&DrawUiCanvases);
    return true;
}();

}  // namespace
}  // namespace engine
