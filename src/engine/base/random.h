#pragma once

#include <cstdint>

#include "engine/base/math.h"

namespace engine {

/// PCG32 with arithmetic of our own, so that one seed gives one sequence on every platform.
/// Copy it to keep its place in the stream. Not for secrets.
///
/// The order in which a call's arguments are evaluated is the compiler's: draw into locals.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint32_t Next();

    /// From `min` up to but not including `max`; `min` when the range is empty.
    int Range(int min, int max);
    /// From `min` to `max`, both included.
    float Range(float min, float max) { return min + (max - min) * Value(); }
    /// From 0 to 1, both included.
    float Value();

    /// A horizontal unit vector.
    Vec3 Direction();
    /// A horizontal offset: a uniform angle, then a uniform distance between the two radii.
    Vec3 InCircle(float min_radius, float max_radius);
    Vec3 InCircle(float radius) { return InCircle(0, radius); }

    /// One of the items, which must not be empty.
    template <class List>
    const auto& Pick(const List& items) {
        return items[Range(0, static_cast<int>(items.size()))];
    }

private:
    std::uint64_t state = 0;
};

}  // namespace engine
