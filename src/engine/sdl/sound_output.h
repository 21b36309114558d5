#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/math.h"

struct Mix_Chunk;

namespace engine {

class AudioSource;

/// Makes a runtime's audio sources heard. Without a sound device it stays silent.
class SoundOutput {
public:
    /// How many sounds are heard at once.
    static constexpr int kVoices = 24;

    SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    ~SoundOutput();

    bool HasDevice() const { return has_device; }
    /// Brings the mixer in line with the current runtime's sources. Call it after every frame.
    void Update(Vec3 listener_position);

private:
    void Start(const AudioSource& source, float loudness);
    /// None for a file that cannot be decoded.
    Mix_Chunk* Samples(const std::string& file);

    bool has_device = false;
    std::array<std::uint64_t, kVoices> voices{};  ///< The playback on each; 0 is free.
    std::uint64_t newest_playback = 0;
    std::unordered_map<std::string, Mix_Chunk*> samples_by_file;
};

}  // namespace engine
