/*
 * Holds a character on a ladder and moves it by setting its position directly while normal
 * movement is disabled. Climb attaches it; from then on the owner's OnFrame finds a speed from
 * stick or clicked height, places the character and checks whether it should leave. Leaving is an
 * OrderStop action, whose handler DoStopClimb resets the state and gives movement back. Other
 * peers read the character's movement and only watch for having strayed. One timer, restarted on
 * getting on and off, separates the two.
 */
#include "player/movement/player_character_climb.h"

#include <cmath>

#include "core/action_types.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/player_character.h"
#include "world/objects/ladder.h"

namespace Thistlewake {

using engine::Quat;
using engine::Vec3;

namespace {

/// Seconds after getting on or off in which the same key does not undo it.
constexpr float kSettleTime = 0.5f;
// Serves as the dead zone for the stick, for the height still to climb and for the climbing speed.
constexpr float kSlight = 0.1f;
constexpr float kStrayDistance = 4;

engine::Vec2 GetStick(const PlayerCharacter& character) {
    const PlayerControls* keys = PlayerControls::Get();
    const PlayerControlsMouse* pointer = PlayerControlsMouse::Get();
    if (!keys || !pointer || !character.IsControlsEnabled()) return {};
    // An active joystick replaces the keys; the two are not added.
    return pointer->IsJoystickActive() ? pointer->GetJoystickDir() : keys->GetMove();
}

}  // namespace

REGISTER_TYPE(PlayerCharacterClimb);

void PlayerCharacterClimb::Describe(engine::Fields& fields) {
    fields("climb_speed", climb_speed);
    fields("climb_offset", climb_offset);
}

void PlayerCharacterClimb::OnCreate() {
    SNetworkBehaviour::OnCreate();
    character = Require<PlayerCharacter>();
}

void PlayerCharacterClimb::OnBegin() {
    PlayerControlsMouse* pointer = PlayerControlsMouse::Get();
    if (pointer && IsOwner())
        pointer->onClickFloor.Subscribe(*this, &PlayerCharacterClimb::OnClickFloor);
}

void PlayerCharacterClimb::OnSpawn() {
    actions.Register(ActionType::OrderStop, &PlayerCharacterClimb::DoStopClimb);
}

void PlayerCharacterClimb::OnDespawn() {
    actions.Clear();
}

void PlayerCharacterClimb::Climb(Ladder* ladder) {
    // The timer also runs off the ladder, so this refuses a new climb just after the last one
    // ended.
    if (!ladder || !character->IsMovementEnabled() || climb_timer <= kSettleTime) return;
    climb_ladder = ladder;
    character->StopMove();
    character->DisableMovement();

    Vec3 side = ladder->GetOffsetDir(Position());
    // Switches sides only if the other one is free; with both blocked the character stays on its
    // own side.
    if (ladder->IsSideBlocked(side) && !ladder->IsSideBlocked(-side)) side = -side;
    current_offset = side.Normalized() * climb_offset;
    // Needs climb_ladder and current_offset, so both are set before this call.
    HoldOn(Position().y);
    Object().SetRotation(Quat::LookRotation(-current_offset));

    move_vect = {};
    auto_move = false;
    climbing = true;
    climb_timer = 0;
}

void PlayerCharacterClimb::OnFrame() {
    // Must run before the return below, or Climb would stay refused after getting off.
    climb_timer += engine::FrameTime();
    if (!climbing || !character->IsPlaying()) return;
    if (!IsOwner()) {
        move_vect = character->GetMove();
        // The owner may have been refused where this copy was not, and then never says so.
        const Vec3 reported = character->GetSyncState().position;
        // Only the horizontal distance counts, so being high on a tall ladder is not taken for
        // straying.
        if (!climb_ladder ||
            (reported - climb_ladder->Position()).Flat().Length() > kStrayDistance) {
            DoStopClimb();
        }
        return;
    }
    if (!climb_ladder || character->IsDead()) return StopClimb();

    move_vect = Vec3::Up() * FindClimbSpeed();
    // Moves first and tests for leaving afterwards, so LeaveWhenDone sees the new height together
    // with the speed that led to it.
    HoldOn(Position().y + move_vect.y * engine::FrameTime());
    LeaveWhenDone();
}

// Any push of the stick ends a climb started by a click, even a sideways one that gives no speed.
// Otherwise the climb heads for auto_move_height and rests within 0.1 of it.
float PlayerCharacterClimb::FindClimbSpeed() {
    const engine::Vec2 stick = GetStick(*character);
    if (stick.Length() > kSlight) {
        auto_move = false;
        return stick.y * climb_speed;
    }
    const float rise = auto_move_height - Position().y;
    return auto_move && std::abs(rise) > kSlight ? engine::Sign(rise) * climb_speed : 0;
}

void PlayerCharacterClimb::HoldOn(float height) {
    // Built from the ladder's position each time, not from the last one, so sideways errors cannot
    // add up.
    Object().SetPosition(climb_ladder->Position().WithY(height) + current_offset);
    character->FaceTorward(Position() - current_offset);
}

void PlayerCharacterClimb::LeaveWhenDone() {
    const PlayerControls* keys = PlayerControls::Get();
    const bool lets_go = keys && character->IsControlsEnabled() && climb_timer > kSettleTime &&
                         (keys->IsPressAction() || keys->IsPressJump());
    const engine::Bounds bounds = climb_ladder->GetBounds();
    const bool at_foot = character->IsGrounded() || Position().y < bounds.min.y;

    // Being at the foot is not enough: a character that has just got on from the ground stands
    // there too, and leaves only when moving down.
    if (lets_go || (at_foot && move_vect.y < -kSlight)) {
        StopClimb();
    } else if (Position().y > bounds.max.y && move_vect.y > kSlight) {
        StopClimbTop();
    }
}

void PlayerCharacterClimb::OnClickFloor(Vec3 pos) {
    if (!climbing || !character->IsControlsEnabled()) return;
    // Aim past the floor that was clicked, so that the climb ends there.
    auto_move = true;
    // From height 2, a click at 5 aims for 6 and a click at 0 aims for -1. Aiming for exactly 5
    // could stop just short of the ladder's top and never step off.
    auto_move_height = pos.y + (pos.y > Position().y ? 1.f : -1.f);
}

void PlayerCharacterClimb::StopClimb() {
    if (climbing && IsOwner()) actions.Trigger(ActionType::OrderStop);
}

void PlayerCharacterClimb::DoStopClimb() {
    // The stop can arrive after this copy has already let go by straying, and is then ignored.
    if (!climbing) return;
    climb_ladder = nullptr;
    climbing = auto_move = false;
    climb_timer = 0;
    character->EnableMovement();
    character->StopMove();
    character->FaceTorward(Position() - current_offset);
}

void PlayerCharacterClimb::StopClimbTop() {
    if (!climbing || !climb_ladder || !IsOwner()) return;
    // Worked out before StopClimb, because DoStopClimb clears climb_ladder. The offset is turned
    // to point across the ladder, so one value serves both sides.
    const Quat onward = Quat::LookRotation(-climb_ladder->GetOffsetDir(Position()));
    const Vec3 step = onward * climb_ladder->top_jump_offset;
    StopClimb();
    character->Teleport(Position() + step);
}

bool PlayerCharacterClimb::IsMoving() const {
    return move_vect.Length() > kSlight;
}

}  // namespace Thistlewake
