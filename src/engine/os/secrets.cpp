/*
 * Draws random bytes from the kernel, shapes them into numbers or hexadecimal tokens, and hashes
 * and compares secrets. Both shapes go through `FillSecretBytes`, which fills its span completely
 * or throws.
 */
#include "engine/os/secrets.h"

#include <fmt/format.h>
#include <sodium.h>
#include <sys/random.h>

#include <array>
#include <bit>
#include <cerrno>
#include <system_error>
#include <vector>

namespace engine {

void FillSecretBytes(std::span<std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // May deliver fewer bytes than asked or be interrupted by a signal, so the loop goes on
        // with the rest.
        const ssize_t count = getrandom(bytes.data(), bytes.size(), 0);
        if (count < 0 && errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "Cannot draw a secret");
        }
        if (count > 0) bytes = bytes.subspan(count);
    }
}

std::uint64_t SecretNumber() {
    std::array<std::uint8_t, sizeof(std::uint64_t)> bytes;
    FillSecretBytes(bytes);
    return std::bit_cast<std::uint64_t>(bytes);
}

std::string SecretToken(size_t byte_count) {
    std::vector<std::uint8_t> bytes(byte_count);
    FillSecretBytes(bytes);
    // Two digits for each byte: 0x0a and 0xff give "0aff".
    return fmt::format("{:02x}", fmt::join(bytes, ""));
}

std::string HashSecret(std::string_view secret) {
    std::string hash(crypto_hash_sha256_BYTES, 0);
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(hash.data()),
                       reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    return hash;
}

bool SecretsMatch(std::string_view a, std::string_view b) {
    // The sizes must be equal first, because the comparison reads `a.size()` bytes from both.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine
