#pragma once

#include <string>

#include "engine/base/ordered_map.h"

namespace services {

/// Texts by name that a service keeps for the game without looking at them.
using Properties = engine::OrderedMap<std::string, std::string>;

/// Whether the services will keep that many.
inline bool IsWithinLimits(const Properties& properties) {
    constexpr size_t kMaxCount = 128;
    constexpr size_t kMaxBytes = 32 * 1024;
    size_t bytes = 0;
    for (const auto& [key, value] : properties) bytes += key.size() + value.size();
    return properties.size() <= kMaxCount && bytes <= kMaxBytes;
}

}  // namespace services
