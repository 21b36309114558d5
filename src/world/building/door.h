#pragma once

#include "world/objects/shared_flag.h"

namespace engine {
class Animator;
class AudioClip;
}  // namespace engine

namespace Thistlewake {

class PlayerCharacter;

/// Opens and closes when it is used. Every door is shut when its world is loaded.
class Door : public SharedFlag {
public:
    const engine::AudioClip* sound = nullptr;

    void Describe(engine::Fields& fields) override;

    void OnUse(PlayerCharacter& character);
    bool IsOpened() const { return IsFlagSet(); }

private:
    void OnCreate() override;
    void OnFlagChanged() override;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Collider> collide;
};

}  // namespace Thistlewake
