/*
 * Converts between bytes and base64 text. Both directions push their input into the low end of a
 * 32-bit buffer and take finished groups off above the bits still waiting; older bits drop out at
 * the top.
 */
#include "engine/base/base64.h"

#include <array>

namespace engine {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNoDigit = 0xFF;

constexpr auto kDigits = [] {
    std::array<uint8_t, 256> digits{};
    digits.fill(kNoDigit);
    for (uint8_t digit = 0; const char letter : kAlphabet) digits[letter] = digit++;
    return digits;
}();

}  // namespace

std::string ToBase64(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    uint32_t bits = 0;
    int bit_count = 0;
    for (const uint8_t byte : bytes) {
        bits = bits << 8 | byte;
        for (bit_count += 8; bit_count >= 6; bit_count -= 6) {
            text += kAlphabet[bits >> (bit_count - 6) & 63];
        }
    }
    // One or two bytes left over are filled up with zero bits. The single byte 0x4D gives 19 (T),
    // then its last two bits as 010000 = 16 (Q), so "TQ==".
    if (bit_count > 0) text += kAlphabet[bits << (6 - bit_count) & 63];
    while (text.size() % 4 != 0) text += '=';
    return text;
}

std::optional<std::vector<uint8_t>> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // At most two go; a third, as in "A===", stays and is refused below as no digit.
    for (int pad = 0; pad < 2 && text.ends_with('='); ++pad) text.remove_suffix(1);

    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int bit_count = 0;
    // Unsigned, so that bytes above 127 do not index the table below zero.
    for (const unsigned char letter : text) {
        if (kDigits[letter] == kNoDigit) return std::nullopt;
        bits = bits << 6 | kDigits[letter];
        bit_count += 6;
        if (bit_count < 8) continue;
        bit_count -= 8;
        bytes.push_back(static_cast<uint8_t>(bits >> bit_count));
    }
    return bytes;
}

}  // namespace engine
