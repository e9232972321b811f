#pragma once
// NightHeadlights: on a car, switches its head lights on for a night level (the level's traffic
// manager says so) on the car's first frame; in a day level, or one without a traffic manager,
// the lights stay as they are.

#include "engine/core/component.h"

class NightHeadlights : public engine::Component {
public:
    NightHeadlights() = default;
    NightHeadlights(const NightHeadlights&) = default;
    ~NightHeadlights() override;

    void Start() override;
};
