#pragma once
// The computer driver's steering law, in one place: the computer drivers and the automation's
// autodrive both drive with it, through CarInput, so they drive alike.
//
// It steers the nose at the target, and picks a speed from the bend ahead: the angle between
// the car's heading and the target's heading (the road's direction at the target), over the
// distance to the target, says how tight the bend is; the speed is the one at which the tyres
// hold that bend with `cornerGrip` m/s² sideways. Above that speed it brakes, below it drives.
// A slower car close ahead caps the speed so the driver follows instead of ramming; one much
// slower than the road allows (a car stopped or crawling) is passed on the side with room.

#include <limits>

#include "engine/math/vector.h"
#include "packages/vehicle/car_input.h"

namespace vehicle {

struct SteeringSituation {
    engine::Vector3 position{};       // the car, world
    engine::Vector3 forward{0, 0, 1}; // the car's nose, world
    float speed = 0;                  // km/h along the nose (negative backing up)
    float maxSpeed = 200;             // km/h the car can reach
    float steerLimit = 30;            // degrees of steering the car allows now
    engine::Vector3 target{};         // where to drive, world
    engine::Vector3 targetForward{0, 0, 1};  // the road's direction at the target
    float cornerGrip = 8.5f;          // m/s² of sideways grip the driver dares in a bend
    float gapAhead = std::numeric_limits<float>::infinity();  // metres to a car ahead in the way
    float speedAhead = 0;             // km/h of that car along our nose
    int passSide = 1;                 // the side with room to pass that car: 1 right, -1 left
};

// What to ask of the car this step.
CarInput SteerTowards(const SteeringSituation& s);
// The speed (km/h) the law drives at in this situation, for checks and the brake decision.
float DesiredSpeed(const SteeringSituation& s);

}  // namespace vehicle
