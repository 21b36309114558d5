#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

/// The number of the square cell of the ground, `cell_size` wide, that a coordinate falls in.
inline std::int64_t CellIndex(float coordinate, float cell_size) {
    return static_cast<std::int64_t>(std::floor(coordinate / cell_size));
}

/// One key for a cell's two numbers, for a map of the cells that hold something.
inline std::uint64_t CellKey(std::int64_t x, std::int64_t z) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 |
           static_cast<std::uint32_t>(z);
}

}  // namespace engine
