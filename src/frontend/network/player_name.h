#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One rule for a player's name, wherever a name arrives: the lobby's `connect`, a guest's hello,
// the game's -name= and its name field. Whether two names are one is asked of their
// `engine::LookAlikeKey`, so that no two players in one game go by names that look alike.
namespace Thistlewake {

/// Characters that the name field takes.
inline constexpr std::size_t kLongestPlayerName = 24;

/// `text` without the white space at its ends, which nobody sees, and in Unicode's composed form
/// (NFC), the form in which a name is kept. What a player types is tidied before it is sent.
std::string TidyPlayerName(std::string_view text);
/// Why `name` cannot be a player's name, worded for the player, or empty when it can: it is
/// blank, has white space at an end, malformed UTF-8, a control or invisible character, more than
/// kLongestPlayerName characters, or a character that the game draws as nothing
/// (`engine::WhyNotDrawn`). All but the first three are judged of its composed form.
std::string WhyNotAPlayerName(std::string_view name);
inline bool IsPlayerName(std::string_view name) {
    return WhyNotAPlayerName(name).empty();
}

}  // namespace Thistlewake
