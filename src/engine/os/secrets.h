#pragma once

#include <cstdint>
#include <span>
#include <string>

// Randomness that nobody can predict or replay. It never comes from the runtime's seeded
// generator, and drawing it does not disturb that generator.
namespace engine {

void FillSecretBytes(std::span<std::uint8_t> bytes);
std::uint64_t SecretNumber();

/// `byte_count` secret bytes as lower-case hexadecimal digits.
std::string SecretToken(size_t byte_count = 16);

}  // namespace engine
