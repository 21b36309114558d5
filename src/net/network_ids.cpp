/*
 * Makes ids, either by hashing text or by drawing random numbers. The three hashes share one
 * routine over UTF-16 units, and the 64-bit results are joined from two 32-bit halves.
 */
#include "net/network_ids.h"

#include <climits>

#include "engine/base/text.h"
#include "engine/scene/runtime.h"

namespace Tarnwire::NetworkTool {
namespace {

constexpr std::string_view kIdAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Units at even places go into the first sum and those at odd places into the second, up to a zero
// unit. For "a" the first becomes 5381 * 33 ^ 97 = 177604 and the second stays 5381. Overflow
// wraps, as the sums are unsigned.
uint32_t HashUnits(std::u16string_view units) {
    constexpr uint32_t kSeed = 5381;
    constexpr uint32_t kOddFactor = 1566083941;
    uint32_t sums[] = {kSeed, kSeed};
    for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        sums[i % 2] = (sums[i % 2] * 33) ^ units[i];
    }
    return sums[0] + sums[1] * kOddFactor;
}

uint64_t SideBySide(uint32_t high, uint32_t low) {
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
    return uint64_t{high} << 32 | low;
}

}  // namespace

uint16_t Hash16(std::string_view string_id) {
    return static_cast<uint16_t>(Hash32(string_id));
}

uint32_t Hash32(std::string_view string_id) {
    return HashUnits(engine::ToUtf16(string_id));
}

uint64_t Hash64(std::string_view string_id) {
    const std::u16string units = engine::ToUtf16(string_id);
    const size_t half = units.size() / 2;
    // With an odd count the second half gets the extra unit: "abcde" is hashed as "ab" and "cde".
    return SideBySide(HashUnits(units.substr(0, half)), HashUnits(units.substr(half)));
}

uint64_t GenerateRandomUInt64() {
    const int high = engine::Rng().Range(INT_MIN, INT_MAX);
    const int low = engine::Rng().Range(INT_MIN, INT_MAX);
    return SideBySide(high, low);
}

std::string GenerateRandomID(int min, int max) {
    std::string id;
    for (int left = engine::Rng().Range(min, max); left > 0; --left) {
        id += kIdAlphabet[engine::Rng().Range(0, static_cast<int>(kIdAlphabet.size()))];
    }
    return id;
}

}  // namespace Tarnwire::NetworkTool
