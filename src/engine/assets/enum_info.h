#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// The names of an enumeration's values, as `ENGINE_ENUM` lists them.
class EnumInfo {
public:
    template <class Enum>
    EnumInfo(std::string_view names, std::initializer_list<Enum> list) : names(names) {
        for (const Enum value : list) values.push_back(static_cast<int>(value));
    }

    std::optional<int> ValueOf(std::string_view name) const;
    /// Empty for a value without a name.
    std::string_view NameOf(int value) const;

    std::string_view names;  ///< Separated by commas.
    std::vector<int> values;
};

/// Lets assets name an enumeration's values. Goes after it, in its namespace:
/// `ENGINE_ENUM(Weather, None, Rain)`.
#define ENGINE_ENUM(Type, ...)                                                         \
    [[maybe_unused]] inline const ::engine::EnumInfo& DescribeEnum(Type) {             \
        using enum Type;                                                               \
        static const ::engine::EnumInfo described_values(#__VA_ARGS__, {__VA_ARGS__}); \
        return described_values;                                                       \
    }

template <class Enum>
std::string_view EnumName(Enum value) {
    return DescribeEnum(value).NameOf(static_cast<int>(value));
}

}  // namespace engine
