/*
 * Declares the jump component, whose countdown doubles as its jumping state.
 */
#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

class PlayerCharacter;

/// A short upward push.
class PlayerCharacterJump : public engine::Component {
public:
    float jump_power = 10;
    float jump_duration = 0.2f;
    engine::Event<> onJump;

    void Describe(engine::Fields& fields) override;

    void Jump();
    bool IsJumping() const { return jump_timer > 0; }
    float GetJumpTimer() const { return jump_timer; }

private:
    void OnCreate() override;
    void OnFrame() override;

    engine::Ref<PlayerCharacter> character;
    // Time left of the jump; the last step may take it below zero, which also reads as not
    // jumping.
    float jump_timer = 0;
};

}  // namespace Thistlewake
