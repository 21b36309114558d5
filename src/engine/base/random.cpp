/*
 * Steps a 64-bit state in Next, from which the other draws make ranges, fractions, angles and
 * offsets. They share that state, so one draw more or less changes all that follow from the same
 * seed.
 */
#include "engine/base/random.h"

#include <bit>

namespace engine {

void Random::Seed(std::uint64_t seed) {
    state = 0;
    Next();
    state += seed;
    Next();
}

std::uint32_t Random::Next() {
    constexpr std::uint64_t kMultiplier = 6364136223846793005u;
    constexpr std::uint64_t kIncrement = 1442695040888963407u;
    const std::uint64_t old = state;
    state = old * kMultiplier + kIncrement;
    return std::rotr(static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27),
                     static_cast<int>(old >> 59));
}

int Random::Range(int min, int max) {
    // An empty range returns without drawing, so the stream does not advance.
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(std::int64_t{max} - min);
    // The upper half of the product scales the draw: 0x80000000 with a span of 6 gives 3.
    return static_cast<int>(min + static_cast<std::int64_t>((Next() * span) >> 32));
}

float Random::Value() {
    // A float holds 24 bits exactly, so the largest draw divides to exactly 1.
    constexpr float kLargest = (1 << 24) - 1;
    return static_cast<float>(Next() >> 8) / kLargest;
}

Vec3 Random::Direction() {
    const float angle = Range(0.f, 2 * kPi);
    return {std::cos(angle), 0, std::sin(angle)};
}

Vec3 Random::InCircle(float min_radius, float max_radius) {
    const Vec3 direction = Direction();
    return direction * Range(min_radius, max_radius);
}

}  // namespace engine
