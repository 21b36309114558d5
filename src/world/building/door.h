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
    /// Where the leaf stands once it has swung open, as a box in the door's own space. The box
    /// follows it there, so that a tap through the open doorway reaches the floor or the thing
    /// beyond instead of shutting the door. A zero size leaves the box in the doorway.
    engine::Vec3 open_center;
    engine::Vec3 open_size;

    void Describe(engine::Fields& fields) override;

    void OnUse(PlayerCharacter& character);
    bool IsOpened() const { return IsFlagSet(); }

private:
    void OnCreate() override;
    void OnFlagChanged() override;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Collider> collide;
    engine::Vec3 shut_center;
    engine::Vec3 shut_size;
};

}  // namespace Thistlewake
