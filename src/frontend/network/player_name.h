#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One rule for a player's name, wherever a name arrives: the lobby's `connect`, a guest's hello,
// the game's -name= and its name field.
namespace Thistlewake {

/// Characters that the name field takes.
inline constexpr std::size_t kLongestPlayerName = 24;

/// `text` without the white space at its ends, which nobody sees. What a player types is tidied
/// before it is sent.
std::string TidyPlayerName(std::string_view text);
/// Why `name` cannot be a player's name, worded for the player, or empty when it can: it is
/// blank, has white space at an end, a control or invisible character (so that two names that
/// look alike are alike), malformed UTF-8, or more than kLongestPlayerName characters.
std::string WhyNotAPlayerName(std::string_view name);
inline bool IsPlayerName(std::string_view name) {
    return WhyNotAPlayerName(name).empty();
}

}  // namespace Thistlewake
