#pragma once
// Queries over the UI of a running game: what is drawn where, what a point on the screen hits,
// and where the automation layer should tap.

#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/math/vector.h"
#include <optional>

#include "engine/render/rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

struct UiElement {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas it is drawn with
    Rect rect;                 // screen pixels
    CanvasGroup::State group;  // the combined canvas groups above it
    std::optional<Rect> clip;  // screen pixels of the masks above it (RectMask); none: unclipped
};

// Every active, enabled graphic under a root canvas (a canvas with no canvas above it) of the
// current scene and the objects kept across loads, back to front: canvases by sortOrder (equal
// orders in hierarchy order), each canvas's objects in hierarchy order (parents before children,
// later siblings in front).
std::vector<UiElement> CollectGraphics(const Runtime& runtime);

struct RaycastHit {
    SceneObject* object = nullptr;  // the front-most graphic's object, or nullptr
    bool interactable = false;      // the canvas groups above it let controls respond
};
// The front-most graphic under a screen point that catches pointers: raycastTarget set, every
// canvas group above it blocking raycasts, and the point inside the masks above it. Graphics under groups that let pointers through are
// passed over, so the touch reaches what is behind them.
RaycastHit Raycast(const Runtime& runtime, Vector2 screenPoint);

// The screen point (pixels, origin bottom-left) at the middle of an object: the centre of its UI
// rect, or for an object outside any canvas, its position seen by the main camera (the screen
// centre when there is no camera).
Vector2 CenterOf(const SceneObject& object);

// An active object by path from a root ("Canvas/Panel/Button") or by name, in the current scene
// then among the objects kept across loads; nullptr when none.
SceneObject* FindByPath(const Runtime& runtime, std::string_view path);

}  // namespace engine::ui
