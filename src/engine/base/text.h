#pragma once

#include <fmt/core.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

// Text is UTF-8 everywhere but on the wire.
namespace engine {

/// `Format("{} of {}", 1, 2)`.
template <class... Args>
std::string Format(fmt::format_string<Args...> format, Args&&... args) {
    return fmt::vformat(format, fmt::make_format_args(args...));
}

/// The number that is the whole text, if it is one and fits.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}

std::string_view Trim(std::string_view text);
/// Keeps empty pieces. The pieces point into `text`.
std::vector<std::string_view> Split(std::string_view text, char separator);
std::string Replace(std::string_view text, std::string_view old_text, std::string_view new_text);
/// These two change ASCII letters only.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

/// The conversions put U+FFFD in the place of anything malformed.
std::u32string ToUtf32(std::string_view text);
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u32string_view text);
std::string ToUtf8(std::u16string_view text);
/// The longest start of `text` that fits `max_bytes` and ends on a whole character.
std::string_view TruncateUtf8(std::string_view text, std::size_t max_bytes);

/// Unicode's white space, as a space or a break: more than `Trim` knows.
bool IsWhiteSpace(char32_t c);
/// By Unicode's data: a control or format character, a line or paragraph break, a direction
/// control, or one that may be drawn as nothing at all (a zero-width space, a joiner, a
/// variation selector, a filler). Two texts that differ only by these look the same.
bool IsControlOrInvisible(char32_t c);

/// 64-bit FNV-1a: equal on every platform and in every run.
constexpr std::uint64_t StableHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return hash;
}

/// "engine::Vec3".
std::string QualifiedName(const std::type_info& type);
/// "Vec3".
std::string ShortName(const std::type_info& type);

}  // namespace engine
