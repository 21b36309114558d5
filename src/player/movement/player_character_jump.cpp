/*
 * Turns a jump request into an upward fall velocity on the avatar and starts a countdown; until it
 * runs out, IsJumping() holds and another jump is refused.
 */
#include "player/movement/player_character_jump.h"

#include "player/player_character.h"

namespace Thistlewake {

REGISTER_TYPE(PlayerCharacterJump);

void PlayerCharacterJump::Describe(engine::Fields& fields) {
    fields("jump_power", jump_power);
    fields("jump_duration", jump_duration);
}

void PlayerCharacterJump::OnCreate() {
    character = Require<PlayerCharacter>();
}

void PlayerCharacterJump::OnFrame() {
    // A pause or death freezes the countdown, so the jump is still under way afterwards.
    if (IsJumping() && character->IsPlaying() && !character->IsDead()) {
        jump_timer -= engine::FrameTime();
    }
}

void PlayerCharacterJump::Jump() {
    if (IsJumping() || !character->IsGrounded() || character->IsBusy()) return;
    if (character->IsRiding() || character->IsSwimming()) return;
    character->SetFallVect(engine::Vec3::Up() * jump_power);
    jump_timer = jump_duration;
    onJump.Raise();
}

}  // namespace Thistlewake
