#pragma once
// The tuning categories. They tag the garage's tuning menu categories and the camera placement
// of each; the values are authored in scenes, so never renumber them.

#include <cstdint>

enum class CategoryType : int32_t {
    Default = 0,      // the car as a whole; also the camera placement of a category without one
    Chasis = 1,       // body material
    ChasisColor = 2,  // body colour
    Wheels = 3,       // wheel model
    WheelsColor = 4,  // wheel colour
    Clirrens = 5,     // ride height (clearance)
    Camber = 6,       // wheel camber
    GlassColor = 7,   // glass tint
    Doors = 8,        // door kit
    Number = 9,       // number plate
    Improvments = 10, // an extra model attached to the car
    Character = 11,
    Gun = 12,
    Menu = 13,        // the garage's main menu
};
