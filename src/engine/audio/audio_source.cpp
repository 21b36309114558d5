/*
 * Records when a clip was started and works out from the clock whether it still plays. `Play`
 * copies the clip and the loop flag, so later changes to those fields wait for the next `Play`. A
 * clip that runs out leaves its record in place.
 */
#include "engine/audio/audio_source.h"

namespace engine {
namespace {

struct PlaybackCounter {
    std::uint64_t last = 0;
};

}  // namespace

REGISTER_TYPE(AudioSource);

void AudioSource::Describe(Fields& fields) {
    fields("clip", clip);
    fields("loop", loop);
    fields("volume", volume);
    fields("auto_play", auto_play);
    fields("priority", priority);
    fields("range", range);
}

void AudioSource::OnAttach() {
    Live<AudioSource>().Add(*this);
}

void AudioSource::OnActivate() {
    if (auto_play) Play();
}

void AudioSource::Play() {
    if (!IsEnabled() || !Object().IsActive()) return;
    playback = {clip, loop, RealTime(), ++Local<PlaybackCounter>().last};
}

bool AudioSource::IsPlaying() const {
    if (!playback.clip) return false;
    return playback.loop || RealTime() < playback.start_time + playback.clip->Length();
}

float AudioSource::LoudnessAt(Vec3 listener_position) const {
    // With a range of 10, a listener 2.5 away gets (2.5 - 10) / (0 - 10) = 0.75.
    const float nearness =
        range > 0 ? InverseLerp(range, 0, Distance(Position(), listener_position)) : 1;
    return Clamp01(volume) * Clamp01(Local<AudioListener>().volume) * nearness;
}

}  // namespace engine
