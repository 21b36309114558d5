/*
 * Finds how long a WAV file plays by walking its chunks. The format chunk has to come before the
 * data chunk, since its byte rate divides the size of the data. `OnLoaded` keeps the result in
 * seconds.
 */
#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <fstream>
#include <optional>

namespace engine {
namespace {

/// In the format chunk, after the encoding, the channel count and the sample rate.
constexpr std::streamoff kByteRateOffset = 8;

std::string ReadTag(std::istream& file) {
    std::string tag(4, '\0');
    file.read(tag.data(), 4);
    return tag;
}

// Little-endian. At the end of the file `get` fails and the number means nothing, so the caller
// has to test the stream afterwards.
std::uint32_t ReadNumber(std::istream& file) {
    std::uint32_t number = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        number |= static_cast<std::uint32_t>(file.get() & 0xff) << shift;
    }
    return number;
}

std::optional<float> ReadLength(std::istream& file) {
    if (ReadTag(file) != "RIFF" || !file.ignore(4) || ReadTag(file) != "WAVE") return std::nullopt;

    std::uint32_t bytes_per_second = 0;
    while (true) {
        const std::string tag = ReadTag(file);
        const std::streamoff size = ReadNumber(file);
        if (!file) return std::nullopt;
        if (tag == "data") {
            if (bytes_per_second == 0) return std::nullopt;
            return static_cast<float>(size) / static_cast<float>(bytes_per_second);
        }
        // Worked out before the byte rate is read, since reading moves the position. Chunks are
        // padded to an even length: one of size 5 takes up 6 bytes.
        const std::streampos next_chunk = file.tellg() + size + size % 2;
        if (tag == "fmt ")
            bytes_per_second = ReadNumber(file.seekg(kByteRateOffset, std::ios::cur));
        file.seekg(next_chunk);
    }
}

}  // namespace

REGISTER_TYPE(AudioClip);

void AudioClip::OnLoaded() {
    std::ifstream stream(File(), std::ios::binary);
    const std::optional<float> seconds = ReadLength(stream);
    if (!seconds) Reject("", "expected a WAV file");
    length = *seconds;
}

}  // namespace engine
