#pragma once
// CanvasGroupManager: switches its panel off on request (UI controls and animations call
// Disable): invisible, not interactable, letting pointers through.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"

class CanvasGroupManager : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;  // the group on the same object

    void Awake() override;
    void Disable();
};
