/*
 * Looks up options by name among the arguments, scanning them anew on each call. One or two dashes
 * both work. Number builds on Text, and both rest on AfterName, which returns what follows the
 * name.
 */
#include "engine/os/command_line.h"

#include <fmt/core.h>

#include <algorithm>
#include <stdexcept>

#include "engine/base/text.h"

namespace engine {
namespace {

/// What follows the dashes and `name`, when the argument begins with them.
std::optional<std::string_view> AfterName(std::string_view argument, std::string_view name) {
    if (!argument.starts_with('-')) return std::nullopt;
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    if (!argument.starts_with(name)) return std::nullopt;
    return argument.substr(name.size());
}

}  // namespace

bool CommandLine::HasFlag(std::string_view name) const {
    // The rest must be empty, so "-name=1" does not set the flag "name".
    return std::ranges::any_of(
        arguments, [&](const std::string& argument) { return AfterName(argument, name) == ""; });
}

std::optional<std::string> CommandLine::Text(std::string_view name) const {
    std::optional<std::string> value;
    for (const std::string& argument : arguments) {
        const std::optional<std::string_view> rest = AfterName(argument, name);
        // The last value given wins. A longer name is passed over: asked for "port", "-portal=3"
        // leaves "al=3", which does not begin with "=".
        if (rest && rest->starts_with('=')) value = TrimQuotes(rest->substr(1));
    }
    return value;
}

std::optional<long long> CommandLine::Number(std::string_view name, long long least,
                                             long long most) const {
    const std::optional<std::string> text = Text(name);
    if (!text) return std::nullopt;
    const std::optional<long long> number = ParseNumber<long long>(*text);
    // A missing option gives nullopt above, but an unreadable or out-of-range one throws. Both
    // limits are allowed values.
    if (!number || *number < least || *number > most) {
        throw std::invalid_argument(
            fmt::format("-{}= takes a number from {} to {}, not \"{}\"", name, least, most, *text));
    }
    return number;
}

std::string_view TrimQuotes(std::string_view text) {
    while (text.starts_with('"')) text.remove_prefix(1);
    while (text.ends_with('"')) text.remove_suffix(1);
    return text;
}

}  // namespace engine
