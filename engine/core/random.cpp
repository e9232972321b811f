#include "engine/core/random.h"

#include <algorithm>

#include "engine/core/process_state.h"

namespace engine {
namespace {

// PCG32 (XSH-RR output on a 64-bit LCG). Every step is explicit integer arithmetic, so draws are
// identical on every compiler and platform.
constexpr uint64_t MULTIPLIER = 6364136223846793005ull;
constexpr uint64_t INCREMENT = 1442695040888963407ull;  // odd, fixed stream

struct Generator {
    uint64_t state = 0;

    void Seed(uint32_t seed) {
        state = 0;
        Step();
        state += seed;
        Step();
    }
    void Step() { state = state * MULTIPLIER + INCREMENT; }
    uint32_t Next() {
        const uint64_t old = state;
        Step();
        const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
    }
};

Generator& G() {
    static Generator generator = [] {
        Generator g;
        g.Seed(Random::DEFAULT_SEED);
        return g;
    }();
    return generator;
}

const ProcessState::Registration relaunch{[] { Random::Reset(); }};

constexpr uint32_t VALUE_STEPS = (1u << 24) - 1;  // Value() = k / VALUE_STEPS, k in 0..2^24-1

}  // namespace

void Random::InitState(uint32_t seed) { G().Seed(seed); }

void Random::Reset() { G().Seed(DEFAULT_SEED); }

uint32_t Random::NextUInt() { return G().Next(); }

float Random::Value() {
    const uint32_t k = NextUInt() >> 8;  // top 24 bits: every k is exact in float
    // Dividing in double and rounding once to float is exact IEEE arithmetic; k = 0 gives 0 and
    // k = VALUE_STEPS gives 1, so both ends are drawn.
    return static_cast<float>(static_cast<double>(k) / static_cast<double>(VALUE_STEPS));
}

float Random::Range(float min, float max) {
    const float t = Value();
    if (t >= 1.0f) return max;
    const float r = min + (max - min) * t;
    // Rounding can step one unit past an end; keep the result between the two.
    return std::clamp(r, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    // Draws below the threshold would favour the low values; redraw them. 2^32 mod span.
    const uint32_t threshold = (0u - span) % span;
    uint32_t r = NextUInt();
    while (r < threshold) r = NextUInt();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

}  // namespace engine
