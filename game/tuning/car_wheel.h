#pragma once
// Marks a wheel object of a car. No data and no behaviour.

#include "engine/core/component.h"

class CarWheel : public engine::Component {
public:
    template <class F> void Fields(F&&) {}
};
