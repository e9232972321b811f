#pragma once
// An axis-aligned box given by its centre and half-size (extents), in metres.

#include <algorithm>

#include "engine/math/vector.h"

namespace engine {

struct Bounds {
    Vector3 center{};
    Vector3 extents{};  // half the size on each axis, never negative

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    template <class F> void Fields(F&& f) {
        f("center", center);
        f("extents", extents);
    }
    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }

    void SetMinMax(Vector3 lo, Vector3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    // Grows the box to hold the point.
    void Encapsulate(Vector3 p) {
        Vector3 lo = min(), hi = max();
        SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                  {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    constexpr bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
};

}  // namespace engine
