#pragma once
// NightLevel: a race level's own word on its lighting, for a level whose traffic manager does not
// say it (or that has no traffic). The light effects ask RaceLinks::Night, which takes the traffic
// manager's `night` first and this component's `night` when there is no traffic answer.

#include "engine/core/component.h"

class NightLevel : public engine::Component {
public:
    bool night = true;

    template <class F> void Fields(F&& f) { f("night", night); }

    NightLevel() = default;
    NightLevel(const NightLevel&) = default;
    ~NightLevel() override;
};
