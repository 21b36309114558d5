#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/base/ordered_map.h"

namespace Thistlewake {

/// Shared records in the order they were added. After FixData none of them is null.
template <class Record, class Key = std::string>
using RecordMap = engine::OrderedMap<Key, std::shared_ptr<Record>>;

/// Files and peers can hold an entry without a record, which the game never makes.
template <class Record, class Key>
void DropEmptyEntries(RecordMap<Record, Key>& map) {
    for (const auto& [key, record] : map) {
        if (!record) map.Remove(key);
    }
}

/// Counts come from files and peers too, so their sums stop at the limits instead of wrapping.
inline int SaturatedSum(int64_t a, int64_t b) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<int64_t>(a + b, Limits::min(), Limits::max()));
}

}  // namespace Thistlewake
