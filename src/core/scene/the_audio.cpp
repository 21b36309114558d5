/*
 * Plays sounds and music on named channels, each with an AudioSource that is made at first use and
 * then reused. The static calls pass on to the instance and do nothing when there is none. Each
 * play notes the volume it was asked for in channels_volume and gives the source that volume times
 * the player's setting. RefreshVolume can therefore work out the sources' volumes again after the
 * settings change, without piling one factor on another.
 */
#include "core/scene/the_audio.h"

#include "core/save/save_data.h"
#include "core/save/setting_data.h"
#include "engine/audio/audio_source.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scene.h"

namespace Thistlewake {
namespace {

constexpr float kFaintestAudible = 0.02f;

/// The player's volumes count only in a world.
float VolumeFactor(float SettingData::*volume) {
    const SettingData* settings = SettingData::Get();
    return settings && SaveData::IsLoaded() ? settings->*volume : 1;
}

// Without a main camera, distances are measured from the origin.
engine::Vec3 ListenerPosition() {
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->Position() : engine::Vec3{};
}

}  // namespace

REGISTER_TYPE(TheAudio);

void TheAudio::OnCreate() {
    engine::Instance<TheAudio>() = this;
}

void TheAudio::OnBegin() {
    // Applies the master volume, which the play calls themselves never set.
    RefreshVolume();
}

void TheAudio::Music(std::string_view channel, Clip audio, float volume) {
    if (TheAudio* self = Get()) self->PlayMusic(channel, audio, volume);
}

void TheAudio::SFX(std::string_view channel, Clip audio, float volume) {
    if (TheAudio* self = Get()) self->PlaySFX(channel, audio, volume);
}

void TheAudio::SFX3D(std::string_view channel, Clip audio, engine::Vec3 pos) {
    if (TheAudio* self = Get()) self->PlaySFX3D(channel, audio, pos);
}

void TheAudio::Stop(std::string_view channel) {
    if (TheAudio* self = Get()) self->StopMusic(channel);
}

void TheAudio::PlaySFX(std::string_view channel, Clip sound, float vol, bool priority) {
    if (channel.empty() || !sound) return;
    engine::AudioSource& source = OpenChannel(channels_sfx, channel, vol);
    // Without priority, a sound that is still playing finishes and the new one is dropped. With
    // priority, the new one takes over the channel.
    if (source.IsPlaying() && !priority) return;
    source.clip = sound;
    source.volume = vol * VolumeFactor(&SettingData::sfx_volume);
    source.Play();
}

void TheAudio::PlaySFX3D(std::string_view channel, Clip sound, engine::Vec3 pos, float vol,
                         float range_min, float range_max, bool priority) {
    const float distance = Distance(ListenerPosition(), pos);
    // Falls from 1 at `range_min` to 0 at `range_max`, which is why the limits are passed in
    // reverse. With limits of 10 and 50, a distance of 20 gives 0.75.
    const float nearness =
        distance <= range_min ? 1 : engine::InverseLerp(range_max, range_min, distance);
    // Too faint a sound is skipped entirely, so it neither opens nor occupies a channel; with
    // limits of 10 and 50 that starts at 49.2. The volume passed on includes the nearness, so a
    // later RefreshVolume keeps the fading.
    if (nearness > kFaintestAudible) PlaySFX(channel, sound, vol * nearness, priority);
}

void TheAudio::PlayMusic(std::string_view channel, Clip music, float vol, bool loop) {
    if (channel.empty() || !music) return;
    engine::AudioSource& source = OpenChannel(channels_music, channel, vol);
    // Asking again for the music that is already playing lets it run on instead of starting over.
    // Another clip replaces it at once.
    if (source.IsPlaying() && source.clip == music) return;
    source.clip = music;
    source.volume = vol * VolumeFactor(&SettingData::music_volume);
    source.loop = loop;
    source.Play();
}

void TheAudio::StopMusic(std::string_view channel) {
    // The channel and its source remain, ready for the next PlayMusic.
    if (engine::AudioSource* source = GetMusicChannel(channel)) source->Stop();
}

bool TheAudio::IsMusicPlaying(std::string_view channel) const {
    const engine::AudioSource* source = GetMusicChannel(channel);
    return source && source->IsPlaying();
}

void TheAudio::RefreshVolume() {
    const SettingData* settings = SettingData::Get();
    if (!settings) return;
    const auto refresh = [this](const Channels& channels, float usual_volume, float factor) {
        for (const auto& [name, source] : channels) {
            // Starts from the noted volume, not from the source's present one: a noted 0.8 and a
            // setting of 0.5 give 0.4 however often this runs. A channel with no noted volume uses
            // the usual one for its kind.
            if (source) source->volume = channels_volume.Get(name, usual_volume) * factor;
        }
    };
    // The master volume acts on the listener and so stays out of the factors below, where it would
    // count twice.
    engine::Local<engine::AudioListener>().volume = settings->master_volume;
    refresh(channels_sfx, kSoundVolume, settings->sfx_volume);
    refresh(channels_music, kMusicVolume, settings->music_volume);
}

engine::AudioSource* TheAudio::GetChannel(std::string_view channel) const {
    return channels_sfx.Get(channel);
}

engine::AudioSource* TheAudio::GetMusicChannel(std::string_view channel) const {
    return channels_music.Get(channel);
}

bool TheAudio::DoesChannelExist(std::string_view channel) const {
    return channels_sfx.Contains(channel);
}

bool TheAudio::DoesMusicChannelExist(std::string_view channel) const {
    return channels_music.Contains(channel);
}

engine::AudioSource* TheAudio::CreateChannel(std::string_view channel, int priority) {
    if (channel.empty()) return nullptr;
    auto& object = engine::NewObject(engine::Format("AudioChannel-{}", channel), &Object());
    auto& source = object.Add<engine::AudioSource>();
    source.priority = priority;
    return &source;
}

// The name must not be empty, because CreateChannel then returns null and the result is
// dereferenced. PlaySFX and PlayMusic check this first.
engine::AudioSource& TheAudio::OpenChannel(Channels& channels, std::string_view channel,
                                           float vol) {
    channels_volume[channel] = vol;
    // A reference into the map, so the assignment below stores the new source there. It also
    // replaces a source that has since gone null.
    engine::Ref<engine::AudioSource>& source = channels[channel];
    if (!source) source = CreateChannel(channel);
    return *source;
}

}  // namespace Thistlewake
