#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A program's arguments, read as flags ("-help") and options ("-port=7700").
/// Names are given without dashes; the user may write one or two.
class CommandLine {
public:
    /// `arguments` leaves out the program's own name.
    explicit CommandLine(std::vector<std::string> arguments) : arguments(std::move(arguments)) {}

    const std::vector<std::string>& Arguments() const { return arguments; }

    bool HasFlag(std::string_view name) const;

    /// The value of the option's last occurrence, without double quotes around it.
    std::optional<std::string> Text(std::string_view name) const;

    /// None when the option is missing. Throws std::invalid_argument, worded for the user, when
    /// its value is not a whole number from `least` to `most`.
    std::optional<long long> Number(std::string_view name, long long least, long long most) const;

private:
    std::vector<std::string> arguments;
};

/// `text` without the double quotes at its ends.
std::string_view TrimQuotes(std::string_view text);

}  // namespace engine
