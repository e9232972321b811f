#pragma once
// Marks where the tuning controller attaches the improvement model: the model is the object's
// first child.

#include "engine/core/component.h"

class CarImprovementsContainer : public engine::Component {
public:
    template <class F> void Fields(F&&) {}
};
