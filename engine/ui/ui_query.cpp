/*
 * Lists the active graphics back to front and answers point queries from that list. Raycast
 * collects it afresh on each call and walks it from the end, so drawing order decides what a touch
 * hits. CenterOf goes the other way, from an object to a screen point, without checking whether
 * something covers it.
 */
#include "engine/ui/ui_query.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

bool HasCanvasAbove(const SceneObject& object) {
    // Starts at the parent, so a canvas does not count as above itself.
    for (const SceneObject* p = object.parentObject(); p; p = p->parentObject())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

std::vector<UiElement> CollectGraphics(const Runtime& runtime) {
    std::vector<Canvas*> canvases;
    // A nested canvas is left out because the walk of its outer canvas reaches its graphics;
    // keeping both would list them twice.
    for (Canvas* canvas : runtime.FindObjectsOfType<Canvas>())
        if (canvas->isActiveAndEnabled() && !HasCanvasAbove(canvas->gameObject())) canvases.push_back(canvas);
    // The stable sort keeps canvases of equal sortOrder in the order they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

    std::vector<UiElement> elements;
    for (Canvas* canvas : canvases) {
        canvas->gameObject().VisitTree(false, [&](SceneObject& object) {
            for (Graphic* graphic : object.GetComponents<Graphic>()) {
                if (!graphic->isActiveAndEnabled()) continue;
                // The rect, group state and clip are taken at this moment; later layout changes do
                // not reach the element.
                elements.push_back({graphic, canvas, graphic->GetWorldRect(), CanvasGroup::Effective(object),
                                    RectMask::ClipOf(object)});
            }
            return true;
        });
    }
    return elements;
}

RaycastHit Raycast(const Runtime& runtime, Vector2 point) {
    const std::vector<UiElement> elements = CollectGraphics(runtime);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->group.blocksRaycasts) continue;
        const Rect& r = it->rect;
        // Edges included on both sides, so a tap on the last pixel row of a button counts.
        if (point.x < r.x || point.x > r.xMax() || point.y < r.y || point.y > r.yMax()) continue;
        if (const auto& c = it->clip; c && (point.x < c->x || point.x > c->xMax() || point.y < c->y || point.y > c->yMax()))
            continue;
        // The search ends here even when interactable is false, so a disabled control still covers
        // what lies behind it.
        return {&it->graphic->gameObject(), it->group.interactable};
    }
    return {};
}

Vector2 CenterOf(const SceneObject& object) {
    bool inUi = object.GetComponent<RectTransform>() || object.GetComponent<Canvas>() || HasCanvasAbove(object);
    const Vector2 screen = Canvas::ScreenSize();
    if (inUi) {
        const RectTransform::Frame frame = RectTransform::FrameOf(object);
        return RectTransform::ToScreen(frame, frame.rect).center();
    }
    if (const Camera* camera = Camera::main()) {
        // Only x and y are kept, and nothing limits them to the screen, so the point may lie
        // outside it.
        const Vector3 p = camera->WorldToScreenPoint(object.transform().position(), screen.x, screen.y);
        return {p.x, p.y};
    }
    return screen * 0.5f;
}

SceneObject* FindByPath(const Runtime& runtime, std::string_view path) { return runtime.Find(path); }

}  // namespace engine::ui
