#pragma once
// LightProjector: a light projection (a lamp's pool of light on the road) that exists only in
// night levels. On its first frame it asks the level's traffic manager whether the level is a
// night level and destroys its object when it is not. A level without a traffic manager is day.

#include "engine/core/component.h"

class LightProjector : public engine::Component {
public:
    LightProjector() = default;
    LightProjector(const LightProjector& other) = default;
    ~LightProjector() override;

    void Start() override;
};
