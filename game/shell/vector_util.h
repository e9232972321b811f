#pragma once
// The named direction and unit vectors of the game's space (Y up, Z forward).

#include "engine/math/vector.h"

class VectorUtil {
public:
    VectorUtil() = delete;

    static constexpr engine::Vector3 Forward{0, 0, 1};
    static constexpr engine::Vector3 Back{0, 0, -1};
    static constexpr engine::Vector3 Right{1, 0, 0};
    static constexpr engine::Vector3 Left{-1, 0, 0};
    static constexpr engine::Vector3 Up{0, 1, 0};
    static constexpr engine::Vector3 Down{0, -1, 0};
    static constexpr engine::Vector3 Zero{0, 0, 0};
    static constexpr engine::Vector3 One{1, 1, 1};
};
