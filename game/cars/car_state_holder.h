#pragma once
// Sits on every car model made through the catalogue, so code holding the model finds its
// catalogue car.

#include "engine/core/component.h"
#include "game/cars/car_state.h"

class CarStateHolder : public engine::Component {
public:
    // The catalogue car of this model (a copy: catalogue cars never change at run time).
    CarState state;
};
