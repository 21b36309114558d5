#pragma once

#include <algorithm>
#include <vector>

namespace engine {

/// Moves `arrivals` into `entries`, which is sorted by each entry's `order`, so that it stays
/// sorted. Few arrive at a time, so this costs little more than one pass over `entries`.
template <class Entry>
void MergeInOrder(std::vector<Entry>& entries, std::vector<Entry>& arrivals) {
    if (arrivals.empty()) return;
    const auto earlier = [](const Entry& a, const Entry& b) { return a.order < b.order; };
    std::ranges::sort(arrivals, earlier);
    const auto middle = entries.insert(entries.end(), arrivals.begin(), arrivals.end());
    std::inplace_merge(entries.begin(), middle, entries.end(), earlier);
    arrivals.clear();
}

}  // namespace engine
