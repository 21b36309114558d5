#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Unicode's own data, for texts that people type and other people read.
namespace engine {

/// `text` in Unicode's composed form (NFC), so that a letter typed as one character or as a
/// letter and a mark is kept one way. Malformed UTF-8 becomes U+FFFD.
std::string ComposedForm(std::string_view text);

/// The confusable skeleton of `text` (Unicode's UTS #39): two texts with the same key can be
/// told apart by no reader, such as "Ann" with a Latin A and with a Cyrillic one.
std::string LookAlikeKey(std::string_view text);

/// Why a text that one player sends for others to read cannot be shown as it is, worded for the
/// player, or empty when it can: it is malformed UTF-8, runs past `longest` characters, or holds
/// a character that could make it look like what it is not (a line break, a control, an
/// invisible character or one that turns the direction of writing). `what` names it, as "A chat
/// line".
std::string WhyNotShownText(std::string_view text, std::string_view what, std::size_t longest);

}  // namespace engine
