#pragma once
// HideAtRaceEnd: on a race screen control that belongs to the race itself (the minimap, the camera
// and siren buttons), hides its object once the results panel shows, so nothing of the race is
// drawn over the results or can be pressed under them.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class HideAtRaceEnd : public engine::Component {
public:
    engine::Ref<engine::SceneObject> gameOverGui;  // the results panel

    template <class F> void Fields(F&& f) { f("gameOverGui", gameOverGui); }

    HideAtRaceEnd() = default;
    HideAtRaceEnd(const HideAtRaceEnd&) = default;
    ~HideAtRaceEnd() override;

    void LateUpdate() override;
};
