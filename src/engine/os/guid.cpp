#include "engine/os/guid.h"

#include <algorithm>
#include <cctype>

#include "engine/os/secrets.h"

namespace engine {
namespace {

// In a form, 'h' stands for one hexadecimal digit and '#' for "0x" and a run of them.
constexpr std::string_view kForms[] = {
    "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh",
    "hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh",
    "{hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh}",
    "(hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh)",
    "{#,#,#,{#,#,#,#,#,#,#,#}}",
};
constexpr std::string_view kDigits = "0123456789abcdefABCDEF";
constexpr size_t kMostDigitsInRun = 8;

/// How many characters at the start of `text` the symbol accounts for; 0 when it does not fit.
size_t MatchLength(char symbol, std::string_view text) {
    if (text.empty()) return 0;
    if (symbol == 'h') return kDigits.find(text[0]) != kDigits.npos ? 1 : 0;
    if (symbol != '#') return text[0] == symbol ? 1 : 0;
    if (!text.starts_with("0x") && !text.starts_with("0X")) return 0;
    const size_t digits = std::min(text.find_first_not_of(kDigits, 2), text.size()) - 2;
    return digits > 0 && digits <= kMostDigitsInRun ? digits + 2 : 0;
}

bool HasForm(std::string_view text, std::string_view form) {
    for (const char symbol : form) {
        const size_t length = MatchLength(symbol, text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return text.empty();
}

}  // namespace

std::string NewGuid() {
    std::string guid = SecretToken(16);
    guid[12] = '4';                         // the version
    guid[16] = "89ab"[SecretNumber() % 4];  // the variant
    for (const size_t position : {8, 13, 18, 23}) guid.insert(position, 1, '-');
    return guid;
}

bool IsGuid(std::string_view text) {
    const auto is_space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return std::ranges::any_of(kForms, [&](std::string_view form) { return HasForm(text, form); });
}

}  // namespace engine
