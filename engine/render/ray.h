#pragma once
// A half-line from origin along a unit direction, in world space (metres).

#include "engine/math/vector.h"

namespace engine {

struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};  // unit length

    constexpr Ray() = default;
    // The direction is normalised; a zero direction stays zero.
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
