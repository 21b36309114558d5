/*
 * Matches names to ints by position: the piece of `names` at index i, trimmed of blanks around the
 * comma, belongs to `values[i]`, so both lists need the same order.
 */
#include "engine/assets/enum_info.h"

#include "engine/base/text.h"

namespace engine {

std::optional<int> EnumInfo::ValueOf(std::string_view name) const {
    const std::vector<std::string_view> list = Split(names, ',');
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (Trim(list[i]) == name) return values[i];
    }
    return std::nullopt;
}

std::string_view EnumInfo::NameOf(int value) const {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) return Trim(Split(names, ',')[i]);
    }
    return {};
}

}  // namespace engine
