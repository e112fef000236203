/*
 * Holds a colour as four floats that default to opaque white and can be handed on as a glm vector.
 */
#pragma once
#include <glm/vec4.hpp>

namespace rt {

// Four floats r, g, b, a in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    // Compares the floats exactly, so colours that differ by rounding are unequal.
    friend constexpr bool operator==(const Color&, const Color&) = default;
    glm::vec4 vec() const { return {r, g, b, a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace rt
