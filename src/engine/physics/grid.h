#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/function_ref.h"
#include "engine/physics/proxy.h"

namespace engine::physics {

/// Finds the proxies in a box at a cost that depends on what is near, not on how much there is.
/// The ground plan is cut into square cells, which wrap around onto a table of fixed size.
class Grid {
public:
    /// Enters the proxy with these bounds, or moves it there. It must be in no other grid.
    void Place(Proxy& proxy, const Bounds& bounds);
    void Remove(Proxy& proxy);

    /// Visits once each proxy whose bounds meet `box`. The visit must not change the grid, nor
    /// search it. `search` must differ from that of every earlier search that it does not continue.
    void Search(const Bounds& box, std::uint64_t search, FunctionRef<void(Proxy&)> visit) const;

private:
    using Cell = std::vector<Proxy*>;

    std::vector<Cell> cells;  ///< Empty until the first proxy comes.
    Cell giants;              ///< Too wide for cells, and looked at in every search.
};

}  // namespace engine::physics
