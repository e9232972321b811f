#pragma once
// The game's random numbers. One process-wide generator (PCG32) with its own arithmetic, so the
// same seed gives the same draws on every machine and library version. A new launch starts from
// a fixed default seed; InitState chooses another.

#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr uint32_t DEFAULT_SEED = 0x5EED1234u;

    static void InitState(uint32_t seed);

    // A float in [0, 1], both ends included (0 and 1 are each one of 2^24 equally likely steps).
    static float Value();
    // A float between min and max, both included; min > max draws between them as well.
    static float Range(float min, float max);
    // An int in [min, maxExclusive); min when maxExclusive <= min. Unbiased.
    static int Range(int min, int maxExclusive);

    // The raw 32-bit draw the others are built on.
    static uint32_t NextUInt();

    // Back to the default seed (run on a new launch).
    static void Reset();
};

}  // namespace engine
