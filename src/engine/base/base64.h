#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Standard base64 (RFC 4648), padded and on one line.
std::string ToBase64(std::span<const uint8_t> bytes);

/// None when the text is not of that form.
std::optional<std::vector<uint8_t>> FromBase64(std::string_view text);

}  // namespace engine
