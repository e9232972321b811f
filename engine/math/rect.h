/*
 * An axis-aligned rectangle held as corner and size, from which the far edges, the centre and the
 * point test are worked out on demand.
 */
#pragma once
// An axis-aligned rectangle: position of its bottom-left corner and its size.

#include "engine/math/vector.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    template <class F> void Fields(F&& f) {
        f("x", x);
        f("y", y);
        f("width", width);
        f("height", height);
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Left and bottom edges count as inside, right and top do not: with x 0 and width 10, 0 is in
    // and 10 is out.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
};

}  // namespace engine
