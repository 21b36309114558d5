#pragma once

#include <cmath>

#include "core/save/vector_data.h"

// Files and peers can hold any bit pattern. One position that is no number would spread through
// the physics, and be saved again for good. These bounds lie far beyond anything that play reaches.
namespace Thistlewake {

inline constexpr float kLargestAmount = 1e9f;
inline constexpr float kLargestCoordinate = 1e5f;
/// Of a scale, or a component of a rotation.
inline constexpr float kLargestFactor = 1e3f;

inline bool IsSane(float value, float limit = kLargestAmount) {
    return std::abs(value) <= limit;  // false for what is no number
}

inline bool IsSane(const Vector3Data& pos) {
    return IsSane(pos.x, kLargestCoordinate) && IsSane(pos.y, kLargestCoordinate) &&
           IsSane(pos.z, kLargestCoordinate);
}

inline bool IsSane(const QuaternionData& rot) {
    return IsSane(rot.x, kLargestFactor) && IsSane(rot.y, kLargestFactor) &&
           IsSane(rot.z, kLargestFactor) && IsSane(rot.w, kLargestFactor);
}

/// Puts `fallback` in the place of a value that is not sane.
template <class T>
void MakeSane(T& value, T fallback = {}) {
    if (!IsSane(value)) value = fallback;
}

}  // namespace Thistlewake
