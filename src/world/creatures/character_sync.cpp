// Character: the server's state records, and how a client's copy follows them.

#include "core/action_types.h"
#include "engine/physics/rigid_body.h"
#include "world/creatures/character.h"

namespace Thistlewake {

using engine::FrameTime;
using engine::Vec3;

namespace {

constexpr float kLeastChange = 0.001f;
constexpr float kEasing = 10;
/// A copy this far off is drawn through whatever holds it back.
constexpr float kPullDistance = 2;
constexpr float kSnapDistance = 7;

}  // namespace

bool CharacterState::ShouldUpdate(Vec3 new_pos, Vec3 new_facing) const {
    return Distance(position, new_pos) > kLeastChange || move.Length() > kLeastChange ||
           Distance(facing, new_facing) > kLeastChange;
}

void Character::RegisterSync() {
    has_state = false;
    actions.RegisterRefresh(ActionType::SyncObject, &Character::ReceiveSync);
    actions.RegisterRefresh(RefreshType::RefreshObject, &Character::ReceiveSync,
                            engine::DeliveryMode::Reliable);
}

void Character::OnAnnounce() {
    SendState(true);
}

void Character::SyncServer() {
    refresh_timer += FrameTime();
    if (!IsReady() || refresh_timer < refresh_rate) return;
    refresh_timer = 0;
    refresh_rate =
        engine::Lerp(sync_refresh_rate_min, sync_refresh_rate_max, NetObject()->GetRangePercent());
    // No record follows that of a creature at rest, so that one must not be lost.
    const bool is_at_rest = (moving + carried).Length() <= kLeastChange;
    if (sync_state.ShouldUpdate(Position(), facing)) SendState(is_at_rest);
}

void Character::SendState(bool reliably) {
    sync_state = {sync_state.timing + 1, Position(), moving + carried, facing};
    if (reliably) {
        actions.Refresh(RefreshType::RefreshObject, sync_state);
    } else {
        actions.Refresh(ActionType::SyncObject, sync_state);
    }
}

void Character::ReceiveSync(const CharacterState& state) {
    if (IsServer() || state.timing < sync_state.timing) return;
    sync_state = state;
    if (has_state) return;

    // The copy has just been spawned, wherever this peer last knew it.
    has_state = true;
    moving = state.move;
    facing = state.facing;
    rigid->MovePosition(state.position);
    Object().SetRotation(engine::Quat::LookRotation(facing));
}

void Character::SyncClient() {
    moving = Lerp(moving, sync_state.move, kEasing * FrameTime());
    facing = Lerp(facing, sync_state.facing, kEasing * FrameTime());
}

void Character::StepClient() {
    const Vec3 offset = sync_state.position - (Position() + moving * FrameTime());
    const float drift = offset.Length();
    if (drift > kSnapDistance) {
        rigid->MovePosition(sync_state.position);
    } else if (drift > kPullDistance) {
        rigid->MovePosition(Lerp(Position(), sync_state.position, move_speed * FrameTime()));
    }
    const bool drifts = drift > moving_threshold && drift <= kSnapDistance;
    rigid->SetVelocity(drifts ? moving + offset : moving);
    TurnTowardFacing();
}

}  // namespace Thistlewake
