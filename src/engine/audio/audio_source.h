#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

/// The runtime's ears: `Local<AudioListener>().volume = 0.5f`.
struct AudioListener {
    /// Scales every source.
    float volume = 1;
};

/// Plays one clip at a time. It only keeps the books, by the runtime's real time, so it behaves
/// the same with a sound device and without one. It stops when it is switched off.
class AudioSource final : public Component {
public:
    /// What the next `Play` plays.
    const AudioClip* clip = nullptr;
    /// Whether the next `Play` goes on until it is stopped.
    bool loop = false;
    float volume = 1;
    /// Plays whenever it is switched on, the first time at creation.
    bool auto_play = false;
    /// When there are too many sounds, those with the lowest numbers are heard.
    int priority = 128;
    /// Fades to silence at this distance from the listener; 0 is heard alike everywhere.
    float range = 0;

    /// One playing of a clip.
    struct Playback {
        const AudioClip* clip = nullptr;
        bool loop = false;
        double start_time = 0;
        /// Counts the runtime's playbacks from 1.
        std::uint64_t number = 0;
    };

    void Describe(Fields& fields) override;

    /// From the start, cutting off what it was playing.
    void Play();
    void Stop() { playback = {}; }
    bool IsPlaying() const;
    const Playback& GetPlayback() const { return playback; }
    /// How loud it is, in 0..1, for the listener at that place.
    float LoudnessAt(Vec3 listener_position) const;

    static const LiveList<AudioSource>& GetAll() { return Live<AudioSource>(); }

private:
    void OnAttach() override;
    void OnActivate() override;
    void OnDeactivate() override { Stop(); }

    Playback playback;
};

}  // namespace engine
