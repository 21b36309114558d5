/*
 * Files proxies under the ground cells that their bounds cover, looking at x and z but not at
 * height. Placing, removing and searching all derive the cells from a `Footprint`, and removal
 * works them out again from the stored bounds. Those bounds must therefore change only through
 * `Place` while a proxy is entered.
 */
#include "engine/physics/grid.h"

#include <algorithm>

namespace engine::physics {
namespace {

// With 128 cells a side the table repeats every 512 units. Proxies that far apart share cells, and
// the bounds test in `Search` tells them apart.
constexpr float kCellSize = 4;
/// Cells along a side of the table; a power of two.
constexpr int kSide = 128;
constexpr int kMostCellsForAProxy = 2048;

/// The cells under a box: a rectangle that covers no cell of the table twice.
struct Footprint {
    // A box from -1 to 5 covers cells -1 to 1, so 3 columns. The cap at `kSide` stops a wide box
    // from wrapping onto its own cells.
    explicit Footprint(const Bounds& box)
        : x(Index(box.min.x)),
          z(Index(box.min.z)),
          columns(std::min(Index(box.max.x) - x + 1, kSide)),
          rows(std::min(Index(box.max.z) - z + 1, kSide)) {}

    bool operator==(const Footprint&) const = default;
    bool IsGiant() const { return columns * rows > kMostCellsForAProxy; }

    template <class Visit>
    void ForEachCell(Visit visit) const {
        for (int row = z; row < z + rows; ++row) {
            for (int column = x; column < x + columns; ++column) {
                // The mask wraps negative numbers too: cell -1 lands on 127.
                visit((row & (kSide - 1)) * kSide + (column & (kSide - 1)));
            }
        }
    }

    // Clamped before the cast, since converting a float beyond the range of `int` is undefined.
    static int Index(float along) {
        return static_cast<int>(std::floor(Clamp(along, -kWorldReach, kWorldReach) / kCellSize));
    }

    int x, z, columns, rows;
};

}  // namespace

void Grid::Place(Proxy& proxy, const Bounds& bounds) {
    const Footprint footprint(bounds);
    // Compared before the old bounds are overwritten, as `Remove` needs them. A move within the
    // same cells just updates the bounds.
    if (proxy.grid && footprint != Footprint(proxy.bounds)) Remove(proxy);
    proxy.bounds = bounds;
    if (proxy.grid) return;

    proxy.grid = this;
    if (footprint.IsGiant()) return giants.push_back(&proxy);
    cells.resize(kSide * kSide);
    footprint.ForEachCell([&](int cell) { cells[cell].push_back(&proxy); });
}

void Grid::Remove(Proxy& proxy) {
    proxy.grid = nullptr;
    const Footprint footprint(proxy.bounds);
    if (footprint.IsGiant()) {
        std::erase(giants, &proxy);
    } else {
        footprint.ForEachCell([&](int cell) { std::erase(cells[cell], &proxy); });
    }
}

void Grid::Search(const Bounds& box, std::uint64_t search, FunctionRef<void(Proxy&)> visit) const {
    if (!box.min.IsFinite() || !box.max.IsFinite()) return;
    const auto search_cell = [&](const Cell& cell) {
        for (Proxy* proxy : cell) {
            // The stamp keeps a proxy that lies in several cells from being visited twice.
            if (proxy->last_search == search || !proxy->bounds.Intersects(box)) continue;
            proxy->last_search = search;
            visit(*proxy);
        }
    };
    search_cell(giants);
    if (!cells.empty()) Footprint(box).ForEachCell([&](int cell) { search_cell(cells[cell]); });
}

}  // namespace engine::physics
