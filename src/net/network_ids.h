#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarnwire::NetworkTool {

/// Hashes of a text's UTF-16 code units, equal on every peer.
uint16_t Hash16(std::string_view string_id);
uint32_t Hash32(std::string_view string_id);
/// The hash of the text's first half, then that of its second.
uint64_t Hash64(std::string_view string_id);

/// Both draw from the shared generator, so they repeat with its seed and are no secrets.
uint64_t GenerateRandomUInt64();
/// From `min` to `max` - 1 letters and digits.
std::string GenerateRandomID(int min, int max);

}  // namespace Tarnwire::NetworkTool
