// Character: its orders, and the chase and the blows that follow from them.

#include "core/action_types.h"
#include "core/scene/the_audio.h"
#include "world/creatures/character.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::Vec3;
using Tarnwire::SNetworkObject;

namespace {

/// How far ahead of itself a fleeing creature aims.
constexpr float kFleeLead = 4;
/// A chase ends this far into the reach, so that a small step of the victim does not restart it.
constexpr float kClosingShare = 0.8f;
constexpr float kLeastFacingDistance = 0.01f;
constexpr float kEarshot = 20;

}  // namespace

// Ties each action to the method that carries it out. The public orders below only trigger these
// actions, and only on the server; their effects belong in the `Do` methods.
void Character::RegisterOrders() {
    actions.Register(ActionType::Attack, &Character::DoStartAttack);
    actions.RegisterVector(ActionType::OrderMove, &Character::DoMoveTo);
    actions.RegisterBehaviour(ActionType::OrderAttack, &Character::DoOrderAttack);
    actions.RegisterObject(ActionType::OrderFollow, &Character::DoFollow);
    actions.RegisterObject(ActionType::OrderEscape, &Character::DoEscape);
    actions.Register(ActionType::OrderStop, &Character::DoStop);
    actions.RegisterBehaviour(ActionType::AttackTarget, &Character::DoAttackStrike);
    actions.RegisterInt(ActionType::Hurt, [this](int damage) {
        if (GetDestructible()) GetDestructible()->TakeDamage(damage);
    });
}

void Character::MoveTo(Vec3 pos) {
    if (IsServer()) actions.Trigger(ActionType::OrderMove, pos);
}

void Character::Follow(SNetworkObject* leader) {
    if (IsServer()) actions.Trigger(ActionType::OrderFollow, leader);
}

void Character::Escape(SNetworkObject* threat) {
    if (IsServer()) actions.Trigger(ActionType::OrderEscape, threat);
}

void Character::Attack(AttackTarget* victim) {
    if (IsServer()) actions.Trigger(ActionType::OrderAttack, victim);
}

void Character::Stop() {
    if (IsServer()) actions.Trigger(ActionType::OrderStop);
}

void Character::Hurt(int damage) {
    if (IsServer()) actions.Trigger(ActionType::Hurt, damage);
}

// The common start of every order to move. It wipes what the last order left, so callers set
// `attack_target`, `is_escaping` or `direct_move` after it, and plan a path only then, because
// planning reads `move_target`.
void Character::SetOut(Vec3 destination, engine::SceneObject* new_target) {
    move_target = move_target_avoid = destination;
    target = new_target;
    attack_target = nullptr;
    move_timer = 0;
    is_moving = true;
    is_escaping = direct_move = is_stuck = false;
}

void Character::DoMoveTo(Vec3 pos) {
    SetOut(pos, nullptr);
    CalculateNavmesh();
}

void Character::DoFollow(SNetworkObject* leader) {
    // Without a leader the order is dropped and the one before it goes on.
    if (!leader) return;
    SetOut(leader->Position(), &leader->Object());
    CalculateNavmesh();
}

void Character::DoEscape(SNetworkObject* threat) {
    if (!threat) return;
    // Mirrors the threat through the creature: at 2 with the threat at 5, it heads for -1.
    // `UpdateFollowEscape` then keeps moving this goal ahead of it.
    SetOut(Position() - (threat->Position() - Position()), &threat->Object());
    is_escaping = true;
}

void Character::DoOrderAttack(AttackTarget* victim) {
    // Refused before `SetOut`, so a bad victim, or the creature itself, leaves the current order
    // untouched.
    if (!attack_enabled || !victim || victim == GetDestructible() || !victim->CanBeAttacked()) {
        return;
    }
    SetOut(victim->Position(), &victim->Object());
    attack_target = victim;
    CalculateNavmesh();
}

// Drops the target as well, unlike `StopMove`, so that `UpdateFollowEscape` has nothing to take up
// again.
void Character::DoStop() {
    target = nullptr;
    attack_target = nullptr;
    Halt();
    StopMove();
    move_timer = 0;
    is_attacking = direct_move = is_stuck = false;
}

void Character::DirectMoveTo(Vec3 pos) {
    SetOut(pos, nullptr);
    // `SetOut` clears the flag, so it is raised afterwards. It makes `UpdateMoveTarget` skip both
    // paths and detours.
    direct_move = true;
}

void Character::DirectMoveToward(Vec3 dir) {
    // The goal lies 1 unit off, just far enough for full speed under `kApproach`. The pace falls
    // as it gets nearer, so steady movement needs a fresh call with each new position.
    DirectMoveTo(Position() + dir.Normalized());
}

void Character::FaceTorward(Vec3 pos) {
    const Vec3 toward = (pos - Position()).Flat();
    // A point almost straight above, below or at the creature gives no usable direction, so the
    // old facing stays.
    if (toward.Length() > kLeastFacingDistance) facing = toward.Normalized();
}

void Character::StopMove() {
    // With the goal underfoot the distance left is zero, and `HasReachedMoveTarget` holds for any
    // positive distance. The target is kept, so a chase can resume.
    move_target = Position();
    is_moving = false;
}

void Character::UpdateFollowEscape() {
    if (!target || is_attacking) return;
    const Vec3 away = (Position() - target->Position()).Flat();
    if (is_escaping) {
        move_target = Position() + away.Normalized() * kFleeLead;
        return;
    }

    // A victim that walks off between two blows is chased again.
    if (!is_moving && attack_target && away.Length() >= GetAttackTargetHitRange()) {
        is_moving = true;
        move_timer = 0;
    }
    // A follower that has arrived stays put, even if its leader walks on, until it is ordered to
    // follow again, as `Pet::KeepUp` does.
    if (!is_moving) return;
    move_target = target->Position();
    // With a reach of 2 the chase ends below 1.6 and starts again at 2. Between the two, the
    // creature goes on with what it was doing.
    const bool has_arrived = attack_target
                                 ? away.Length() < GetAttackTargetHitRange() * kClosingShare
                                 : HasReachedMoveTarget(follow_distance);
    if (has_arrived) StopMove();
}

// One swing runs from `DoStartAttack`, which zeroes `attack_timer`, through the blow after
// `attack_windup` to the end after `attack_duration`. The timer then starts again for the
// cooldown: a duration of 1 and a cooldown of 3 put about 4 s between the starts of two swings.
void Character::UpdateAttack() {
    if (!HasAttackTarget()) {
        if (is_attacking) Stop();
        return;
    }
    if (IsServer() && !is_attacking && attack_timer > attack_cooldown && IsAttacking()) {
        actions.Trigger(ActionType::Attack);
    }

    if (is_attacking) {
        // Pins the creature to the spot for the whole swing, since a goal at its own position
        // gives no speed.
        move_target = move_target_avoid = Position();
        FaceTorward(target->Position());
        // A client's copies stand a little elsewhere, so the server says whether the blow lands.
        if (IsServer() && !attack_hit && attack_timer > attack_windup) {
            // Set before the trigger, so that a swing strikes once. A victim out of reach by now
            // is sent as null: the swing is still heard but hurts nobody.
            attack_hit = true;
            actions.Trigger(ActionType::AttackTarget,
                            IsAttacking() ? attack_target.Get() : nullptr);
        }
        if (attack_timer > attack_duration) {
            is_attacking = false;
            attack_timer = 0;
            is_moving = true;
            // A new order sets the chase up afresh, as the victim may have moved during the swing.
            if (attack_target) Attack(attack_target);
        }
    }

    // The blow or the new order may have changed the target, so it is tested again before use.
    if (!HasAttackTarget()) return;
    if (attack_target->IsDead()) return Stop();
    if (Distance(Position(), target->Position()) < GetAttackTargetHitRange() * kClosingShare) {
        StopMove();
    }
}

void Character::DoStartAttack() {
    is_attacking = true;
    is_moving = attack_hit = false;
    attack_timer = 0;
    onAttack.Raise();
}

void Character::DoAttackStrike(AttackTarget* victim) {
    // The victim is null when the blow missed.
    if (victim) victim->TakeDamage(this, attack_damage);
    if (GetSelectable()->IsNearCamera(kEarshot)) {
        TheAudio::SFX3D("character", attack_audio, Position());
    }
}

bool Character::IsAttacking() const {
    return HasAttackTarget() &&
           Distance(Position(), target->Position()) < GetAttackTargetHitRange();
}

bool Character::HasAttackTarget() const {
    return attack_enabled && target && attack_target;
}

float Character::GetAttackTargetHitRange() const {
    // Both reaches add up: 1.5 for the attacker and 0.5 for the victim let it strike from just
    // under 2. Without a victim only its own counts.
    return attack_range + (attack_target ? attack_target->GetHitRange() : 0);
}

bool Character::HasReachedMoveTarget(float distance) const {
    // Strictly less, so a distance of 0 is never reached.
    return Distance(Position(), move_target) < distance;
}

}  // namespace Thistlewake
