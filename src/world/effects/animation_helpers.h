#pragma once

#include <string>

#include "engine/animation/animator_controller.h"
#include "engine/scene/component.h"

namespace engine {
class AudioClip;
}

namespace Thistlewake {

/// Lets the events of the `Animator` beside it make sounds. They name a clip by its path.
class PlayAudioAnim : public engine::Component {
public:
    std::string channel = "animation";
    float volume = 0.8f;

    void Describe(engine::Fields& fields) override;

    void PlaySound(const engine::AudioClip* clip) const;
    void PlayMusic(const engine::AudioClip* clip) const;
    void SetChannel(const std::string& name) { channel = name; }
    void SetVolume(float vol) { volume = vol; }
};

/// Lets a button choose one of the looping states of the `Animator` beside it.
class SceneAnimatorController : public engine::Component {
public:
    void Describe(engine::Fields& fields) override;

    /// Leaves that bool parameter set and no other; "Idle" leaves none.
    void SetAnimatorString(const std::string& value);
};

/// Draws a parameter anew whenever its state is entered, so that what follows varies.
class Common_RandomInt : public engine::StateBehaviour {
public:
    std::string intparameterName;
    engine::Vec2 minMax;  ///< The draw is truncated, so the upper end hardly ever comes.

    void Describe(engine::Fields& fields) override;
    void OnStateEnter(engine::Animator& animator) const override;
};

/// Marks a state as one of movement.
class isMoving : public engine::StateBehaviour {};

}  // namespace Thistlewake
