#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/save/save_data.h"

namespace Thistlewake {

/// A file of tests/assets/graphs.
std::vector<uint8_t> ReadGraphSample(std::string_view name);

/// A lived-in world with about that many records, spread over all its maps. Always the same one.
std::shared_ptr<SaveData> MakeLargeWorld(int record_count);

}  // namespace Thistlewake
