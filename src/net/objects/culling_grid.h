#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/cell_map.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"

namespace Tarnwire {

class SNetworkOptimizer;

/// What the grid keeps on each of its objects.
struct CullingPlace {
    /// The object's place in `SNetworkOptimizer::GetAll()`.
    std::uint64_t order = 0;
    std::uint64_t cell = 0;
    int shelf = -1;
    std::uint32_t seen_in_pass = 0;
    bool in_grid = false;
    bool moved = false;
    bool listed_on = false;
};

/// Where the distance-culled objects are, so that a visibility pass need not measure the whole
/// world. An object that is off, has not moved and has no player within its range stays off: the
/// pass looks only at the objects that are on and at those filed near a player.
///
/// Objects are filed by their range, rounded up, in cells of half that size; one too far out or of
/// too long a range is a stray, looked at in every pass. An object that moved tells the grid, which
/// files it again at the next pass.
class CullingGrid {
public:
    void Add(SNetworkOptimizer& optimizer);
    void Remove(SNetworkOptimizer& optimizer);
    void NoteMoved(SNetworkOptimizer& optimizer);
    void NoteOn(SNetworkOptimizer& optimizer);

    struct Candidate {
        std::uint64_t order;
        engine::Ref<SNetworkOptimizer> optimizer;
    };
    /// Those whose state may change with the players at `players`, in the order of
    /// `SNetworkOptimizer::GetAll()`; all of them when a player is too far out for the grid. Valid
    /// until the next call, which also takes note of those that were left on.
    const std::vector<Candidate>& Candidates(std::span<const engine::Vec3> players);

    static constexpr int kUnfiled = -1;
    static constexpr int kStray = -2;

private:
    using Cells = engine::CellMap<engine::Ref<SNetworkOptimizer>>;
    /// The objects of one rounded range.
    struct Shelf {
        float reach = 0;
        Cells cells;
    };

    void File(SNetworkOptimizer& optimizer);
    void Unfile(SNetworkOptimizer& optimizer);
    void Gather(const Shelf& shelf, engine::Vec3 player);
    void Take(SNetworkOptimizer& optimizer);
    /// Puts the object on `list` once, until `listed` is cleared again.
    static void Note(std::vector<engine::Ref<SNetworkOptimizer>>& list, bool& listed,
                     SNetworkOptimizer& optimizer);
    static void Compact(std::vector<engine::Ref<SNetworkOptimizer>>& list);

    std::vector<Shelf> shelves;
    /// Too far out for a cell, or of a range too long for one; looked at in every pass.
    std::vector<engine::Ref<SNetworkOptimizer>> strays;
    std::vector<engine::Ref<SNetworkOptimizer>> moved;
    /// What came on since the last pass; what was on in it is among `looked_at`.
    std::vector<engine::Ref<SNetworkOptimizer>> on;
    std::vector<Candidate> looked_at;
    std::uint64_t next_order = 0;
    std::uint32_t pass = 1;  // no object was looked at in pass 0
};

}  // namespace Tarnwire
