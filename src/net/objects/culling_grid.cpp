#include "net/objects/culling_grid.h"

#include <algorithm>
#include <cmath>

#include "net/objects/s_network_optimizer.h"

namespace Tarnwire {
namespace {

/// Ranges are rounded up to this, so that a few shelves hold everything.
constexpr float kRangeStep = 10;
/// A range this long may reach beyond the distance at which no player counts, and then keeps its
/// object on wherever the players are. So such an object is filed as a stray.
constexpr float kLongestReach = 1000;
/// Beyond this an object is filed as a stray, and a player has every object looked at.
constexpr float kFarthestFiled = 1e6f;
constexpr float kFarthestGridPlayer = kFarthestFiled / 2;
/// Covers the rounding of a distance that the pass measures in another way.
constexpr float kSlack = 1;

float ReachOf(float range) {
    if (!(range > kRangeStep)) return kRangeStep;  // NaN too
    return std::min(std::ceil(range / kRangeStep) * kRangeStep, kLongestReach);
}

float CellSize(float reach) {
    return reach / 2;
}

/// False for what is not finite.
bool IsWithin(engine::Vec3 position, float limit) {
    return std::abs(position.x) <= limit && std::abs(position.z) <= limit;
}

}  // namespace

void CullingGrid::Add(SNetworkOptimizer& optimizer) {
    optimizer.culling.order = next_order++;
    optimizer.culling.in_grid = true;
    NoteMoved(optimizer);
    if (optimizer.IsActive()) NoteOn(optimizer);
}

void CullingGrid::Remove(SNetworkOptimizer& optimizer) {
    Unfile(optimizer);
    optimizer.culling.in_grid = false;
}

void CullingGrid::NoteMoved(SNetworkOptimizer& optimizer) {
    Note(moved, optimizer.culling.moved, optimizer);
}

void CullingGrid::NoteOn(SNetworkOptimizer& optimizer) {
    Note(on, optimizer.culling.listed_on, optimizer);
}

void CullingGrid::Note(std::vector<engine::Ref<SNetworkOptimizer>>& list, bool& listed,
                       SNetworkOptimizer& optimizer) {
    if (!optimizer.culling.in_grid || std::exchange(listed, true)) return;
    if (list.size() == list.capacity()) Compact(list);
    list.emplace_back(optimizer);
}

const std::vector<CullingGrid::Candidate>& CullingGrid::Candidates(
    std::span<const engine::Vec3> players) {
    // What was on after the last pass, in order, and then what came on since.
    std::vector<engine::Ref<SNetworkOptimizer>> was_on;
    was_on.reserve(looked_at.size() + on.size());
    for (const Candidate& entry : looked_at) {
        const SNetworkOptimizer* optimizer = entry.optimizer.Get();
        if (optimizer && optimizer->IsActive()) was_on.push_back(entry.optimizer);
    }
    for (const auto& entry : std::exchange(on, {})) {
        SNetworkOptimizer* optimizer = entry.Get();
        if (!optimizer) continue;
        optimizer->culling.listed_on = false;
        if (optimizer->culling.seen_in_pass != pass) was_on.push_back(entry);
    }

    ++pass;
    looked_at.clear();
    for (const auto& entry : std::exchange(moved, {})) {
        if (SNetworkOptimizer* optimizer = entry.Get()) File(*optimizer);
    }
    const auto far_out = [](engine::Vec3 player) {
        return std::isfinite(player.x) && std::isfinite(player.z) &&
               !IsWithin(player, kFarthestGridPlayer);
    };
    if (std::ranges::any_of(players, far_out)) {
        for (SNetworkOptimizer& optimizer : SNetworkOptimizer::GetAll()) Take(optimizer);
        return looked_at;
    }

    for (const auto& entry : was_on) {
        if (SNetworkOptimizer* optimizer = entry.Get()) Take(*optimizer);
    }
    const auto first_newcomer = static_cast<std::ptrdiff_t>(looked_at.size());
    for (const auto& entry : strays) {
        if (SNetworkOptimizer* optimizer = entry.Get()) Take(*optimizer);
    }
    for (const engine::Vec3 player : players) {
        if (!IsWithin(player, kFarthestGridPlayer)) continue;  // not finite, so no nearer than any
        for (const Shelf& shelf : shelves) Gather(shelf, player);
    }
    // Those that were on outnumber the others, and come mostly in order already.
    const auto earlier = [](const Candidate& a, const Candidate& b) { return a.order < b.order; };
    const auto middle = looked_at.begin() + first_newcomer;
    if (!std::is_sorted(looked_at.begin(), middle, earlier))
        std::sort(looked_at.begin(), middle, earlier);
    std::sort(middle, looked_at.end(), earlier);
    std::inplace_merge(looked_at.begin(), middle, looked_at.end(), earlier);
    return looked_at;
}

void CullingGrid::File(SNetworkOptimizer& optimizer) {
    auto& place = optimizer.culling;
    place.moved = false;
    const engine::Vec3 position = optimizer.GetPos();
    const float reach = ReachOf(optimizer.active_range);
    if (!IsWithin(position, kFarthestFiled) || reach >= kLongestReach) {
        if (place.shelf == kStray) return;
        Unfile(optimizer);
        place.shelf = kStray;
        strays.emplace_back(optimizer);
        return;
    }

    auto shelf = std::ranges::find(shelves, reach, &Shelf::reach);
    if (shelf == shelves.end())
        shelf = shelves.insert(shelves.end(), Shelf{reach, Cells(CellSize(reach))});
    const int shelf_index = static_cast<int>(shelf - shelves.begin());
    if (place.shelf == shelf_index && place.cell == shelf->cells.KeyAt(position)) return;

    Unfile(optimizer);
    place.cell = shelf->cells.File(optimizer, position);
    place.shelf = shelf_index;
}

void CullingGrid::Unfile(SNetworkOptimizer& optimizer) {
    auto& place = optimizer.culling;
    const auto is_it = [&](const engine::Ref<SNetworkOptimizer>& entry) {
        return !entry || entry.Get() == &optimizer;
    };
    if (place.shelf == kStray) {
        std::erase_if(strays, is_it);
    } else if (place.shelf >= 0) {
        shelves[place.shelf].cells.Unfile(place.cell, optimizer);
    }
    place.shelf = kUnfiled;
}

void CullingGrid::Gather(const Shelf& shelf, engine::Vec3 player) {
    shelf.cells.ForEachNear(player, shelf.reach + kSlack,
                            [this](SNetworkOptimizer& optimizer) { Take(optimizer); });
}

void CullingGrid::Take(SNetworkOptimizer& optimizer) {
    if (std::exchange(optimizer.culling.seen_in_pass, pass) == pass) return;
    looked_at.push_back({optimizer.culling.order, optimizer});
}

void CullingGrid::Compact(std::vector<engine::Ref<SNetworkOptimizer>>& list) {
    std::erase_if(list, [](const auto& entry) { return !entry; });
}

}  // namespace Tarnwire
