#pragma once

#include <string>
#include <string_view>

#include "engine/base/ordered_map.h"
#include "engine/scene/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Thistlewake {

/// A game scene's sound. Clips play on named channels, one at a time on each, scaled by the
/// player's volume settings. Without a channel name or a clip, nothing plays.
class TheAudio : public engine::Component {
public:
    using Clip = const engine::AudioClip*;

    static TheAudio* Get() { return engine::Instance<TheAudio>(); }

    // These do nothing in a scene without audio.
    static void Music(std::string_view channel, Clip audio, float volume = 1);
    static void SFX(std::string_view channel, Clip audio, float volume = 1);
    static void SFX3D(std::string_view channel, Clip audio, engine::Vec3 pos);
    static void Stop(std::string_view channel);

    /// On a busy channel a sound with `priority` cuts in, and any other is dropped.
    void PlaySFX(std::string_view channel, Clip sound, float vol = kSoundVolume,
                 bool priority = true);
    /// At full volume up to `range_min` from the camera, and silent from `range_max`.
    void PlaySFX3D(std::string_view channel, Clip sound, engine::Vec3 pos, float vol = kSoundVolume,
                   float range_min = 10, float range_max = 20, bool priority = true);
    /// Changes nothing when the channel is playing that clip already.
    void PlayMusic(std::string_view channel, Clip music, float vol = kMusicVolume,
                   bool loop = true);
    void StopMusic(std::string_view channel);
    bool IsMusicPlaying(std::string_view channel) const;

    /// Applies the settings again, to what is playing too.
    void RefreshVolume();

    engine::AudioSource* GetChannel(std::string_view channel) const;
    engine::AudioSource* GetMusicChannel(std::string_view channel) const;
    bool DoesChannelExist(std::string_view channel) const;
    bool DoesMusicChannelExist(std::string_view channel) const;
    /// A new source on a child object, which is in neither set of channels yet.
    engine::AudioSource* CreateChannel(std::string_view channel, int priority = 128);

    static constexpr float kSoundVolume = 0.8f;
    static constexpr float kMusicVolume = 0.4f;

private:
    using Channels = engine::OrderedMap<std::string, engine::Ref<engine::AudioSource>>;

    void OnCreate() override;
    void OnBegin() override;

    /// Makes the channel when it is new, and notes its volume.
    engine::AudioSource& OpenChannel(Channels& channels, std::string_view channel, float vol);

    Channels channels_sfx;
    Channels channels_music;
    engine::OrderedMap<std::string, float> channels_volume;  ///< Before the settings scale it.
};

}  // namespace Thistlewake
