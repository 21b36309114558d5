#pragma once

#include <string>
#include <string_view>

namespace engine {

/// A random (version 4) GUID such as "3f2504e0-4f89-41d3-9a0c-0305e82c3301".
std::string NewGuid();

/// True for a GUID in one of its standard text forms, white space around it aside: 32 digits;
/// 8-4-4-4-12 digits, bare or in braces or parentheses; or "{0x…,0x…,0x…,{0x…,…}}".
bool IsGuid(std::string_view text);

}  // namespace engine
