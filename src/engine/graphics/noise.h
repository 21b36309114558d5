/*
 * Makes smooth, repeatable noise by hashing the corners of a grid cell and blending between them.
 */
#pragma once

#include <cstdint>

#include "engine/base/math.h"

namespace engine {

/// A number from 0 to 1 that depends on its arguments alone.
constexpr float HashToUnit(int x, int y, int seed) {
    // Unsigned arithmetic wraps around, so negative coordinates are fine too.
    std::uint32_t bits = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                         static_cast<std::uint32_t>(y) * 0xD8163841u ^
                         static_cast<std::uint32_t>(seed) * 0xCB1AB31Fu;
    bits = (bits ^ (bits >> 15)) * 0x2C1B3C6Du;
    bits = (bits ^ (bits >> 12)) * 0x297A2D39u;
    // The 24 bits that remain fit a float exactly, and the result stays below 1.
    return static_cast<float>(bits >> 8) / (1 << 24);
}

constexpr float SmoothStep(float from, float to, float value) {
    const float t = InverseLerp(from, to, value);
    // The slope is 0 at both ends, which hides the seams between cells: 0.25 gives 0.156, 0.5
    // gives 0.5.
    return t * t * (3 - 2 * t);
}

/// Rolling hills between 0 and 1, about one unit apart.
inline float Noise(Vec2 point, int seed) {
    // Rounding down, not towards zero, puts -0.5 in cell -1, halfway across.
    const float left = std::floor(point.x), low = std::floor(point.y);
    const int x = static_cast<int>(left), y = static_cast<int>(low);
    const float across = SmoothStep(0, 1, point.x - left);
    return Lerp(Lerp(HashToUnit(x, y, seed), HashToUnit(x + 1, y, seed), across),
                Lerp(HashToUnit(x, y + 1, seed), HashToUnit(x + 1, y + 1, seed), across),
                SmoothStep(0, 1, point.y - low));
}

}  // namespace engine
