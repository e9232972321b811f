#pragma once
// An RGBA colour, components in 0..1 (not clamped: HDR emission colours go above 1).

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    template <class F> void Fields(F&& f) {
        f("r", r);
        f("g", g);
        f("b", b);
        f("a", a);
    }

    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Component-wise blend including alpha; t clamped to 0..1.
    static constexpr Color Lerp(Color a, Color b, float t) {
        return LerpUnclamped(a, b, t < 0 ? 0.0f : (t > 1 ? 1.0f : t));
    }
    static constexpr Color LerpUnclamped(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
};

}  // namespace engine
