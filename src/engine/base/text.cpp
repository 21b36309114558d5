/*
 * Converts text between UTF-8, UTF-16 and UTF-32, and trims, splits, replaces and classifies it.
 * The conversions go one character at a time: TakeCharacter decodes UTF-8 and AppendCharacter
 * encodes it, and both turn what is not a valid character into kReplacement, so malformed input
 * does not stop a conversion. Trim, Split and TruncateUtf8 return views, so the caller's text must
 * outlive their results.
 */
#include "engine/base/text.h"

#include <unicode/uchar.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(char byte) {
    return (byte & 0xC0) == 0x80;
}
bool IsCharacter(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

/// Takes one character off the front of a text that is not empty.
char32_t TakeCharacter(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    if (lead < 0x80) return lead;
    // A continuation byte cannot start a character, and no lead byte lies above 0xF7. Only this
    // one byte is consumed.
    if (lead < 0xC0 || lead > 0xF7) return kReplacement;

    const int followers = lead < 0xE0 ? 1 : (lead < 0xF0 ? 2 : 3);
    // Keeps the payload bits of the lead byte: five with one follower, four with two, three with
    // three.
    char32_t c = lead & (0x3F >> followers);
    for (int i = 0; i < followers; ++i) {
        // The byte that does not fit stays in `text` and is decoded next, so 0xE2 followed by "A"
        // gives U+FFFD and then "A".
        if (text.empty() || !IsContinuation(text.front())) return kReplacement;
        c = c << 6 | (text.front() & 0x3F);
        text.remove_prefix(1);
    }
    // The smallest value that needs each length. Longer spellings are refused: 0xC0 0x80 decodes
    // to 0, which is below 0x80.
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    return c >= kSmallest[followers] && IsCharacter(c) ? c : kReplacement;
}

void AppendCharacter(std::string& text, char32_t c) {
    if (!IsCharacter(c)) c = kReplacement;
    const int followers = c < 0x80 ? 0 : (c < 0x800 ? 1 : (c < 0x10000 ? 2 : 3));
    constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
    // The shift binds tighter than the `|`. U+00E9 has one follower, so it becomes 0xC0 | 3 =
    // 0xC3, then 0x80 | 0x29 = 0xA9.
    text += static_cast<char>(kLead[followers] | c >> 6 * followers);
    for (int i = followers - 1; i >= 0; --i) text += static_cast<char>(0x80 | (c >> 6 * i & 0x3F));
}

std::string ShiftLetters(std::string_view text, char from, char to) {
    std::string result(text);
    for (char& c : result) {
        // The bytes of a character beyond ASCII fall outside both letter ranges, so UTF-8 passes
        // through intact.
        if (c >= from && c < from + 26) c = static_cast<char>(c - from + to);
    }
    return result;
}

}  // namespace

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlank);
    // Without this, a blank text would pass npos to `substr`, which throws.
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t at; (at = text.find(separator)) != text.npos; text.remove_prefix(at + 1)) {
        pieces.push_back(text.substr(0, at));
    }
    // What follows the last separator is a piece even when empty: "a," gives "a" and "", and an
    // empty text gives one empty piece.
    pieces.push_back(text);
    return pieces;
}

std::string Replace(std::string_view text, std::string_view old_text, std::string_view new_text) {
    std::string result;
    // An empty `old_text` would match at 0 forever, so it changes nothing. Inserted text is not
    // searched again, so replacing "a" with "aa" ends.
    for (std::size_t at; !old_text.empty() && (at = text.find(old_text)) != text.npos;) {
        result.append(text.substr(0, at)).append(new_text);
        text.remove_prefix(at + old_text.size());
    }
    return result.append(text);
}

std::string ToLower(std::string_view text) {
    return ShiftLetters(text, 'A', 'a');
}
std::string ToUpper(std::string_view text) {
    return ShiftLetters(text, 'a', 'A');
}

std::u32string ToUtf32(std::string_view text) {
    std::u32string result;
    while (!text.empty()) result += TakeCharacter(text);
    return result;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string result;
    while (!text.empty()) {
        char32_t c = TakeCharacter(text);
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00.
            result += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            c = 0xDC00 + (c & 0x3FF);
        }
        result += static_cast<char16_t>(c);
    }
    return result;
}

std::string ToUtf8(std::u32string_view text) {
    std::string result;
    for (const char32_t c : text) AppendCharacter(result, c);
    return result;
}

std::string ToUtf8(std::u16string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate directly followed by a low one is joined. A lone one goes on as it
        // is, and AppendCharacter replaces it.
        if ((c & 0xFC00) == 0xD800 && i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00) {
            c = 0x10000 + ((c & 0x3FF) << 10 | (text[++i] & 0x3FF));
        }
        AppendCharacter(result, c);
    }
    return result;
}

std::string_view TruncateUtf8(std::string_view text, std::size_t max_bytes) {
    // Past this point `text[max_bytes]` exists. It is the first byte cut off, and while it is a
    // continuation the cut lies inside a character and moves back: a two-byte character with room
    // for one byte gives an empty text.
    if (text.size() <= max_bytes) return text;
    while (max_bytes > 0 && IsContinuation(text[max_bytes])) --max_bytes;
    return text.substr(0, max_bytes);
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool IsControlOrInvisible(char32_t c) {
    const auto code = static_cast<UChar32>(c);
    switch (u_charType(code)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SURROGATE: return true;
        default:
            // Catches what the categories above let through, such as the Hangul filler U+3164,
            // which counts as a letter.
            return u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                   u_hasBinaryProperty(code, UCHAR_BIDI_CONTROL);
    }
}

std::string QualifiedName(const std::type_info& type) {
    // The demangled name is allocated with `malloc`, hence `std::free`. It is null on failure, and
    // then the raw name is returned.
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), std::free);
    return name ? name.get() : type.name();
}

std::string ShortName(const std::type_info& type) {
    const std::string name = QualifiedName(type);
    // With no colon, `rfind` gives npos, and adding one wraps to 0, which keeps the whole name.
    return name.substr(name.rfind(':') + 1);
}

}  // namespace engine
