/*
 * Ties animation events and buttons to sounds and animator parameters. Describe offers operations
 * that take text; the sound ones turn it into a clip or a number before the typed methods run, so
 * code can also call those methods directly. A channel or volume set by one event stays in force
 * for the sounds that follow.
 */
#include "world/effects/animation_helpers.h"

#include "core/scene/the_audio.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"

namespace Thistlewake {

using engine::AudioClip;

REGISTER_TYPE(PlayAudioAnim);
REGISTER_TYPE(SceneAnimatorController);
REGISTER_TYPE(Common_RandomInt);
REGISTER_TYPE(isMoving);

void PlayAudioAnim::Describe(engine::Fields& fields) {
    fields("channel", channel);
    fields("volume", volume);
    fields.Operation("PlaySound", [this](const std::string& path) {
        PlaySound(engine::TryLoad<AudioClip>(path));
    });
    fields.Operation("PlayMusic", [this](const std::string& path) {
        PlayMusic(engine::TryLoad<AudioClip>(path));
    });
    fields.Operation("SetChannel", this, &PlayAudioAnim::SetChannel);
    // Text that does not parse as a number leaves the volume as it was.
    fields.Operation("SetVolume", [this](const std::string& number) {
        SetVolume(engine::ParseNumber<float>(number).value_or(volume));
    });
}

void PlayAudioAnim::PlaySound(const AudioClip* clip) const {
    if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX3D(channel, clip, Position(), volume);
}

void PlayAudioAnim::PlayMusic(const AudioClip* clip) const {
    TheAudio::Music(channel, clip, volume);
}

void SceneAnimatorController::Describe(engine::Fields& fields) {
    fields.Operation("SetAnimatorString", this, &SceneAnimatorController::SetAnimatorString);
}

void SceneAnimatorController::SetAnimatorString(const std::string& value) {
    auto& animator = Require<engine::Animator>();
    // Clearing every name first keeps the states exclusive: after "Walk", a call with "Run" turns
    // "Walk" off before "Run" goes on.
    for (const std::string_view name : animator.ParameterNames()) animator.SetBool(name, false);
    if (value != "Idle") animator.SetBool(value, true);
}

void Common_RandomInt::Describe(engine::Fields& fields) {
    fields("intparameterName", intparameterName);
    fields("minMax", minMax);
}

void Common_RandomInt::OnStateEnter(engine::Animator& animator) const {
    const float drawn = engine::Rng().Range(minMax.x, minMax.y);
    // The cast cuts toward zero: with minMax (1, 4), a draw of 3.7 gives 3, so 1, 2 and 3 come
    // about equally often.
    animator.SetInteger(intparameterName, static_cast<int>(drawn));
}

}  // namespace Thistlewake
