#pragma once
// NightHeadlights: on a car, switches its head lights on for a night level (the level's traffic
// manager says so) on the car's first frame, with the lamp flares that go with them (authored
// inactive); in a day level, or one without a traffic manager, lights and flares stay as they are.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

class NightHeadlights : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> flares;  // activated with the head lights

    template <class F> void Fields(F&& f) { f("flares", flares); }

    NightHeadlights() = default;
    NightHeadlights(const NightHeadlights&) = default;
    ~NightHeadlights() override;

    void Start() override;
};
