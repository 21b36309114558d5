/*
 * Finds a key by its name's position in a table that runs parallel to the enumeration. The
 * assertion catches a missing or extra name but not two swapped ones, so a new key needs the same
 * place in both lists.
 */
#include "engine/input/key.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

// In the order of `Key`.
// clang-format off
constexpr std::string_view kNames[] = {
    "",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "space", "return", "escape", "backspace", "delete", "tab", "home", "end",
    "left", "right", "up", "down",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));

}  // namespace

// The match is exact and case-sensitive. "7" sits at index 34, after the blank, 26 letters and
// seven digits, which is Key::Alpha7.
Key KeyFromName(std::string_view name) {
    const auto* found = std::ranges::find(kNames, name);
    return found == std::end(kNames) ? Key::None : static_cast<Key>(found - std::begin(kNames));
}

}  // namespace engine
