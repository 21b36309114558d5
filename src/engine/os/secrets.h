#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Randomness that nobody can predict or replay. It never comes from the runtime's seeded
// generator, and drawing it does not disturb that generator.
namespace engine {

void FillSecretBytes(std::span<std::uint8_t> bytes);
std::uint64_t SecretNumber();

/// `byte_count` secret bytes as lower-case hexadecimal digits.
std::string SecretToken(size_t byte_count = 16);

/// What to store in the place of a random secret. Too quick a hash for a password.
std::string HashSecret(std::string_view secret);
/// Takes the same time wherever the two differ.
bool SecretsMatch(std::string_view a, std::string_view b);

}  // namespace engine
