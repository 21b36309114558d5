#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/ground_cells.h"
#include "engine/base/math.h"

namespace engine {

/// Things filed by the square cell of the ground that they stand in, so that a look at those near
/// a point need not go over all of them. Only the cells that hold something are kept.
///
/// `Member` is what is filed: a pointer, or a handle such as `Ref` that reads as false once its
/// target is gone. Gone ones are passed over, and dropped from a cell when another leaves it.
template <class Member>
class CellMap {
public:
    explicit CellMap(float cell_size) : cell_size(cell_size) {}

    float CellSize() const { return cell_size; }
    bool empty() const { return cells.empty(); }

    /// The key of the cell that `point` falls in; the height does not count.
    std::uint64_t KeyAt(Vec3 point) const {
        return CellKey(CellIndex(point.x, cell_size), CellIndex(point.z, cell_size));
    }

    /// Files `member` in the cell of `point`, after those already there, and returns that cell's
    /// key, which takes it out again.
    std::uint64_t File(Member member, Vec3 point) {
        const std::uint64_t key = KeyAt(point);
        cells[key].push_back(std::move(member));
        return key;
    }

    /// Takes `member` out of the cell of `key`, with whatever there is gone, and forgets the cell
    /// once it is empty. Nothing happens where the cell holds no such member.
    void Unfile(std::uint64_t key, const Member& member) {
        const auto cell = cells.find(key);
        if (cell == cells.end()) return;
        std::erase_if(cell->second, [&](const Member& entry) { return !entry || entry == member; });
        if (cell->second.empty()) cells.erase(cell);
    }

    /// Calls `visit` with each member that is not gone, in the cells any part of which is within
    /// `distance` of `point` on the ground: column by column, each from the lowest row, and in
    /// each cell in the order of filing.
    template <class Visit>
    void ForEachNear(Vec3 point, float distance, Visit&& visit) const {
        const std::int64_t x_end = CellIndex(point.x + distance, cell_size);
        const std::int64_t z_end = CellIndex(point.z + distance, cell_size);
        for (std::int64_t x = CellIndex(point.x - distance, cell_size); x <= x_end; ++x) {
            const float gap_x = GapTo(x, point.x);
            for (std::int64_t z = CellIndex(point.z - distance, cell_size); z <= z_end; ++z) {
                const float gap_z = GapTo(z, point.z);
                if (gap_x * gap_x + gap_z * gap_z > distance * distance) continue;
                const auto cell = cells.find(CellKey(x, z));
                if (cell == cells.end()) continue;
                for (const Member& entry : cell->second) {
                    if (entry) visit(*entry);
                }
            }
        }
    }

private:
    /// How far `coordinate` is from the span of the cells numbered `index`.
    float GapTo(std::int64_t index, float coordinate) const {
        const float low = static_cast<float>(index) * cell_size;
        return std::max({0.f, low - coordinate, coordinate - (low + cell_size)});
    }

    float cell_size;
    std::unordered_map<std::uint64_t, std::vector<Member>> cells;
};

}  // namespace engine
