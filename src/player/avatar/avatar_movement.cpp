// PlayerCharacter: how the owner's copy walks, and how the other copies follow it.

#include <algorithm>

#include "core/action_types.h"
#include "core/scene/nav_mesh_tool.h"
#include "core/scene/physics_tool.h"
#include "engine/physics/rigid_body.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/movement/player_character_climb.h"
#include "player/movement/player_character_ride.h"
#include "player/movement/player_character_swim.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "world/building/buildable.h"
#include "world/creatures/animal_ride.h"
#include "world/objects/attack_target.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::FrameTime;
using engine::Vec3;

namespace {

constexpr int kWalkableArea = 1;
// Flat distance at which a corner of the path counts as reached.
constexpr float kCornerRadius = 0.2f;
/// How far a followed object may stray before the walk is planned again.
constexpr float kReplanDistance = 1;
// StartWalk sets the timer to 0, so a new walk stands still for this long. UpdateMoveTo leaves the
// timer running, so following a held pointer has no such pause.
constexpr float kWalkStartDelay = 0.02f;
/// Near the destination the speed is at most this many times the distance left.
constexpr float kBraking = 10;
/// A walk is given up when it has lasted this long and makes less headway in a step.
constexpr float kStuckTime = 1;
// Measured per physics step and not per second: at 50 steps a second, 0.02 a step is a speed of 1.
constexpr float kStuckStep = 0.02f;
// Farther off than this, another copy is put in place at once instead of being steered there.
constexpr float kSnapDistance = 7;
constexpr float kRemoteEasing = 10;

}  // namespace

void PlayerCharacter::MoveTo(Vec3 pos) {
    StartWalk(pos);
    CalculateNavmesh();
}

// Clears the old walk first, so whoever wants a target or a drop at the end must set it
// afterwards. Only the owner's copy gets auto_move. Dropping path_found makes the player head
// straight for pos until a path arrives.
void PlayerCharacter::UpdateMoveTo(Vec3 pos) {
    StopAutoMove();
    auto_move = IsOwner();
    auto_move_pos = auto_move_pos_next = pos;
    path_found = false;
}

void PlayerCharacter::StartWalk(Vec3 pos) {
    UpdateMoveTo(pos);
    auto_move_timer = 0;
}

// Forgets the purpose of the walk along with the walk. Code that still needs the target or the
// drop clears auto_move alone.
void PlayerCharacter::StopAutoMove() {
    auto_move = false;
    auto_move_drop = {};
    auto_move_target = nullptr;
    auto_move_attack = nullptr;
}

void PlayerCharacter::StopMove() {
    StopAutoMove();
    // sync_state.move is cleared too, or SyncNotOwner would ease another copy back into its old
    // movement.
    moving = sync_state.move = {};
    rigid->SetVelocity({});
}

// A walk to a bare point is not taken up again; only one with a target is.
void PlayerCharacter::ResumeAutoMove() {
    if (auto_move_target || auto_move_attack) auto_move = true;
}

void PlayerCharacter::DisableMovement() {
    movement_enabled = false;
    StopAutoMove();
}

void PlayerCharacter::FaceTorward(Vec3 pos) {
    const Vec3 toward = (pos - Position()).Flat();
    // A point almost straight above or below gives no usable direction, so the old facing stays.
    // The body itself turns later, in TurnTowardFacing.
    if (toward.Length() > 0.01f) facing = toward.Normalized();
}

void PlayerCharacter::FaceFront() {
    FaceTorward(Position() + sync_state.cam_dir.Flat().Normalized());
}

void PlayerCharacter::Teleport(Vec3 destination) {
    rigid->MovePosition(destination);
    // prev_pos moves along so that the jump does not count as headway, and the synced position so
    // that another copy is not pulled back to where it was.
    prev_pos = sync_state.position = destination;
}

void PlayerCharacter::EnableCollider() {
    collide->SetEnabled(true);
}
void PlayerCharacter::DisableCollider() {
    collide->SetEnabled(false);
}

bool PlayerCharacter::IsMovementEnabled() const {
    return move_enabled && movement_enabled && !is_action && !IsDead() && !IsRiding() &&
           !IsClimbing();
}

bool PlayerCharacter::IsMoving() const {
    if (IsRiding()) return character_ride->GetAnimal()->IsMoving();
    if (IsClimbing()) return character_climb->IsMoving();
    // The threshold is a share of full speed: with 0.1 and a speed of 4, movement counts from
    // above 0.4.
    return moving.Flat().Length() > GetMoveSpeed() * moving_threshold;
}

Vec3 PlayerCharacter::GetPosition() const {
    return mount ? mount->Position() : Position();
}

float PlayerCharacter::GetMoveSpeed() const {
    // Bonuses add up before they multiply: a total of 0.5 makes a speed of 4 into 6.
    const float boost = 1 + Attributes().GetBonusEffectTotal(BonusType::SpeedBoost);
    const float speed = IsSwimming() ? character_swim->swim_speed : move_speed;
    return boost * speed * Attributes().GetSpeedMult();
}

Vec3 PlayerCharacter::GetMoveNormalized() const {
    const float speed = GetMoveSpeed();
    // Guards the division, as a speed of 0 would otherwise spoil the result.
    return speed > 0 ? engine::ClampLength(moving / speed, 1) : Vec3{};
}

Vec3 PlayerCharacter::GetColliderCenter() const {
    return collide->Position() + Scale(collide->Center(), Object().WorldScale());
}

float PlayerCharacter::GetColliderRadius() const {
    const Vec3 scale = Object().WorldScale();
    return (scale.x + scale.y) / 2 * collide->Radius();
}

// Half the scaled height plus the ground probe's extra length: scale 1, height 2 and a probe of
// 0.1 give 1.1. DetectFronted has to take the extra off again.
float PlayerCharacter::GetColliderHeightRadius() const {
    return ground_detect_dist + Object().WorldScale().y * collide->Height() / 2;
}

Selectable* PlayerCharacter::GetAutoSelectTarget() const {
    return auto_move_target;
}
AttackTarget* PlayerCharacter::GetAutoAttackTarget() const {
    return auto_move_attack;
}

// Without a navmesh, or when no path is found, path_found stays false and the walk goes straight
// to auto_move_pos.
void PlayerCharacter::CalculateNavmesh() {
    if (!auto_move || !use_navmesh) return;
    auto_move_pos_next = auto_move_pos;
    NavMeshTool::CalculatePath(
        Position(), auto_move_pos, kWalkableArea,
        [this](const NavMeshToolPath& path) { FinishCalculateNavmesh(path); });
}

void PlayerCharacter::FinishCalculateNavmesh(const NavMeshToolPath& path) {
    path_found = path.success;
    path_index = 0;
    nav_paths = path.path;
}

void PlayerCharacter::UpdateAutoMoveTarget() {
    if (!auto_move || !IsMovementEnabled()) return;

    const engine::Component* followed = auto_move_attack;
    // An attack target comes first, and of the selectables only those of type Interact are
    // followed. For others the destination stays the point chosen when the walk began.
    if (!followed && auto_move_target && auto_move_target->type == SelectableType::Interact) {
        followed = auto_move_target;
    }
    if (followed && Distance(followed->Position(), auto_move_pos) > kReplanDistance) {
        auto_move_pos = auto_move_pos_next = followed->Position();
        CalculateNavmesh();
    }

    if (!path_found) return;
    // Several corners can be passed in one call. Height is ignored, so a corner a little above or
    // below the player's origin still counts as reached.
    while (path_index < nav_paths.size() &&
           (nav_paths[path_index] - Position()).Flat().Length() < kCornerRadius) {
        ++path_index;
    }
    // A path ends on the walkable ground nearest to the destination, which can be short of it.
    auto_move_pos_next = path_index < nav_paths.size() ? nav_paths[path_index] : auto_move_pos;
}

void PlayerCharacter::UpdateArrival() {
    if (!auto_move || is_action) return;
    // Measured from the interact center, a little ahead of the body, as the ranges for use are.
    const float distance = Distance(auto_move_pos, GetInteractCenter());

    if (Selectable* target = auto_move_target; target && distance < target->GetUseRange(*this)) {
        // StopAutoMove clears auto_move_target, so the local pointer is what keeps the object for
        // Use. auto_move_pos survives it.
        StopAutoMove();
        Use(*target, auto_move_pos);
        return;
    }

    const Buildable* preview =
        Crafting().ClickedBuild() ? Crafting().GetCurrentBuildable() : nullptr;
    if (preview && distance < preview->GetBuildRange(*this)) {
        auto_move = false;
        Crafting().StartCraftBuilding(auto_move_pos);
    } else if (distance < 2 * moving_threshold) {
        // Only the flag is cleared: StopAutoMove would empty auto_move_drop before the next line
        // reads it.
        auto_move = false;
        Inventory().DropItem(auto_move_drop.inventory, auto_move_drop.slot);
    }
}

// Returns a velocity, not a unit direction. An automatic walk shuts out the keys, even during its
// starting delay.
Vec3 PlayerCharacter::FindMovementDirection() {
    if (!IsMovementEnabled()) return {};
    auto_move_timer += FrameTime();

    Vec3 move;
    if (auto_move && auto_move_timer > kWalkStartDelay) {
        // The distance left is taken to the final destination, so corners on the way do not slow
        // the player. With a speed of 4, braking begins under 0.4: at 0.3 left on flat ground the
        // limit is 10 * 0.3 = 3.
        const float remaining = std::min(Distance(Position(), auto_move_pos), 1.f);
        const Vec3 ahead = ((auto_move_pos_next - Position()).Normalized() * remaining).Flat();
        move = ahead.Normalized() * std::min(GetMoveSpeed(), kBraking * ahead.Length());
    } else if (!auto_move && IsControlsEnabled()) {
        move = controls_move * GetMoveSpeed();
    }

    if (IsJumping()) return move + fall_vect;
    // Projecting onto a slope shortens the vector, so its length is put back: a speed of 4
    // straight up a 30 degree slope would otherwise fall to about 3.5.
    if (is_grounded) return ProjectOnPlane(move, ground_normal).Normalized() * move.Length();
    // Falling speeds up by fall_gravity each second until it reaches fall_speed.
    fall_vect = MoveTowards(fall_vect, Vec3::Down() * fall_speed, fall_gravity * FrameTime());
    return move + fall_vect;
}

// A zero vector means that the facing should stay as it is; FixedUpdateOwner tells the two apart
// by length.
Vec3 PlayerCharacter::FindFacingDirection() const {
    if (!IsMovementEnabled()) return {};
    if (!sync_state.cam_freelook && controls_freelook.Flat().Length() > 0.5f) {
        return controls_freelook.Flat().Normalized();
    }
    return IsMoving() ? moving.Flat().Normalized() : Vec3{};
}

void PlayerCharacter::TurnTowardFacing() {
    const engine::Quat wanted = engine::Quat::LookRotation(facing);
    rigid->MoveRotation(RotateTowards(Rotation(), wanted, rotate_speed * FrameTime()));
}

void PlayerCharacter::FixedUpdateOwner() {
    if (!movement_enabled) return;

    // Comes before the facing is found, because IsMoving reads the new value of moving.
    moving = Lerp(moving, FindMovementDirection(), move_accel * FrameTime());
    rigid->SetVelocity(moving);

    if (const Vec3 wanted = FindFacingDirection(); wanted.Length() > 0.5f) facing = wanted;
    TurnTowardFacing();

    // The average changes by at most the frame time per step, so one blocked step alone does not
    // pass for being stuck.
    move_average = MoveTowards(move_average, Position() - prev_pos, FrameTime());
    prev_pos = Position();
    // Being held still, as at a shore, is not being stuck.
    if (is_action) auto_move_timer = 0;
    // The target is kept, so ResumeAutoMove can still take the walk up again.
    if (move_average.Length() < kStuckStep && auto_move_timer > kStuckTime) auto_move = false;
}

void PlayerCharacter::FixedUpdateNotOwner() {
    if (IsRiding()) return;
    // The gap that would remain after this step at the present speed.
    const Vec3 offset = sync_state.position - (Position() + moving * FrameTime());
    if (offset.Length() > kSnapDistance) {
        rigid->MovePosition(sync_state.position);
        rigid->SetVelocity(moving);
    } else {
        // The gap is added as a speed, so a gap of 2 adds 2 units a second and shrinks smoothly.
        // Gaps up to moving_threshold are left alone, which keeps the copy from trembling around
        // its place.
        rigid->SetVelocity(offset.Length() > moving_threshold ? moving + offset : moving);
    }
    TurnTowardFacing();
}

void PlayerCharacter::DetectGrounded() {
    const auto ground =
        PhysicsTool::DetectGround(Object(), GetColliderCenter(), GetColliderHeightRadius(),
                                  0.9f * GetColliderRadius(), ground_layer);
    ground_normal = ground.ground_normal;
    // Ground steeper than slope_angle_max counts as none, so FindMovementDirection lets the player
    // fall along it.
    is_grounded = ground && Angle(ground_normal, Vec3::Up()) <= slope_angle_max;
}

void PlayerCharacter::DetectFronted() {
    const Vec3 center = GetColliderCenter();
    // Puts the outer rays just inside the top and bottom of the collider: a half height of 1 gives
    // 0.98.
    const Vec3 up = Vec3::Up() * (GetColliderHeightRadius() - ground_detect_dist - 0.02f);
    const Vec3 ahead = facing * (GetColliderRadius() + 0.5f);
    is_fronted = PhysicsTool::RaycastCollision(center, ahead) ||
                 PhysicsTool::RaycastCollision(center + up, ahead) ||
                 PhysicsTool::RaycastCollision(center - up, ahead);
}

void PlayerCharacter::SyncOwner() {
    refresh_timer += FrameTime();
    if (refresh_timer < sync_refresh_rate) return;
    refresh_timer = 0;

    // The counter lets ReceiveSync drop states that arrive out of order.
    ++sync_state.timing;
    sync_state.position = Position();
    sync_state.move = IsClimbing() ? character_climb->GetMove() : moving;
    sync_state.facing = facing;
    sync_state.controls_move = controls_move;
    sync_state.controls_freelook = controls_freelook;
    actions.Trigger(ActionType::SyncObject, sync_state);
}

void PlayerCharacter::ReceiveSync(const PlayerCharacterState& state) {
    // The owner's own state is never overwritten. An equal count is accepted, an older one is not.
    if (!IsOwner() && state.timing >= sync_state.timing && state.IsValid()) sync_state = state;
}

void PlayerCharacter::SyncNotOwner() {
    // At 50 frames a second the share is 0.2, so a fifth of the difference goes each frame.
    // Position is absent here because FixedUpdateNotOwner steers toward it.
    const float share = kRemoteEasing * FrameTime();
    moving = Lerp(moving, sync_state.move, share);
    facing = Lerp(facing, sync_state.facing, share);
    controls_move = sync_state.controls_move;
    controls_freelook = sync_state.controls_freelook;
}

}  // namespace Thistlewake
