/*
 * Tidies a typed name and judges whether a name may be used, counting code points rather than
 * bytes. The tests run in order, and the first that fails gives the reason.
 */
#include "frontend/network/player_name.h"

#include <algorithm>

#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/widgets/text/fonts.h"

namespace Thistlewake {

std::string TidyPlayerName(std::string_view text) {
    std::u32string characters = engine::ToUtf32(text);
    const auto is_seen = [](char32_t c) { return !engine::IsWhiteSpace(c); };
    const auto first = std::ranges::find_if(characters, is_seen);
    // base() points one past the last visible character. For " Al ", first is at 1 and last at 3,
    // so two characters are kept.
    const auto last = std::ranges::find_if(characters.rbegin(), characters.rend(), is_seen).base();
    // In a blank text first is the end, which must not be dereferenced below.
    if (first >= last) return "";
    return engine::ComposedForm(
        engine::ToUtf8(std::u32string_view(&*first, static_cast<std::size_t>(last - first))));
}

std::string WhyNotAPlayerName(std::string_view name) {
    const std::u32string characters = engine::ToUtf32(name);
    if (characters.empty() || std::ranges::all_of(characters, engine::IsWhiteSpace)) {
        return "A name cannot be blank.";
    }
    if (engine::IsWhiteSpace(characters.front()) || engine::IsWhiteSpace(characters.back())) {
        return "A name cannot begin or end with a space.";
    }
    // Malformed bytes do not come back the same from UTF-32.
    if (engine::ToUtf8(characters) != name) return "A name must be written in UTF-8.";
    const std::string composed = engine::ComposedForm(name);
    const std::u32string kept = engine::ToUtf32(composed);
    if (std::ranges::any_of(kept, engine::IsControlOrInvisible)) {
        return "A name cannot hold invisible or control characters.";
    }
    // Counted after composing, so an "e" and its combining acute accent count as one.
    if (kept.size() > kLongestPlayerName) {
        return engine::Format("A name can be at most {} characters long.", kLongestPlayerName);
    }
    return engine::WhyNotDrawn(composed, "A name");
}

}  // namespace Thistlewake
