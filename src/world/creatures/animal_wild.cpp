/*
 * Drives a wild animal through wandering, noticing a threat, and fleeing or attacking, with the
 * server deciding. Think runs each frame and ends or advances the present state, while LookAround
 * runs on a slow tick and searches for targets. Sight leads through Alerted and its reaction time
 * to ReactToThreat; a blow leads there directly. The parts share attack_target, state_timer and
 * force_action, and DoStop is what resets the target and the forced flag. Lures bend the choice of
 * where to wander.
 */
#include "world/creatures/animal_wild.h"

#include <algorithm>

#include "player/player_character.h"
#include "player/survival/player_character_combat.h"
#include "world/creatures/character.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

/// A blow this soon after a change of mind does not change it again.
constexpr float kCommitTime = 2;
constexpr float kBlockedTime = 1;
/// With less interest than this left, the animal goes all the way to a lure.
constexpr float kBoldInterest = 4;
constexpr float kSpentInterest = 0.2f;

}  // namespace

REGISTER_TYPE(AnimalWild);
REGISTER_TYPE(Lure);

void AnimalWild::Describe(engine::Fields& fields) {
    fields("wander", wander);
    fields("behavior", behavior);
    fields("wander_speed", wander_speed);
    fields("run_speed", run_speed);
    fields("wander_range", wander_range);
    fields("wander_interval", wander_interval);
    fields("detect_range", detect_range);
    fields("detect_angle", detect_angle);
    fields("detect_360_range", detect_360_range);
    fields("reaction_time", reaction_time);
    fields("action_duration", action_duration);
}

void AnimalWild::OnCreate() {
    CreatureBehaviour::OnCreate();
    state_timer = kLongAgo;
    if (wander != WanderBehavior::None) TurnAtRandom();

    destruct->onDamagedByPlayer.Subscribe(*this, [this](PlayerCharacter* player) {
        if (player) OnHurtBy(&player->Combat());
    });
    destruct->onDamagedByCharacter.Subscribe(*this, [this](Character* creature) {
        if (creature) OnHurtBy(creature->GetDestructible());
    });
    onDeath.Subscribe(*this, [this] { state = AnimalState::Dead; });
}

void AnimalWild::OnSpawn() {
    actions.RegisterSerializable(ActionType::OrderMove, &AnimalWild::DoMoveTo);
    actions.Register(ActionType::OrderStop, &AnimalWild::DoStop);
    actions.RegisterInt(ActionType::SyncObject, &AnimalWild::DoChangeState);
    RegisterRestate(&AnimalWild::DoChangeState);
}

void AnimalWild::OnAnnounce() {
    Restate(static_cast<int>(state));
}

void AnimalWild::OnFrame() {
    // With no behaviour at all the animal neither wanders nor reacts, and its speed and gait are
    // left alone.
    if (!Tick() || behavior == AnimalBehavior::None) return;
    // Speed follows from the state, except during an ordered move, where DoMoveTo has stored
    // whether to run.
    if (state != AnimalState::MoveTo) {
        is_running = state == AnimalState::Escape || state == AnimalState::Attack;
    }
    character->move_speed = is_running ? run_speed : wander_speed;
    if (state == AnimalState::Alerted && attack_target) {
        character->FaceTorward(attack_target->Position());
    }
    if (IsServer()) {
        Think();
        if (slow_tick.IsDue()) LookAround();
    }
    ShowGait(is_running);
}

void AnimalWild::Think() {
    switch (state) {
        case AnimalState::Wander:
            if (state_timer > wander_interval && wander != WanderBehavior::None) {
                ScatterTimer();
                character->MoveTo(FindWanderTarget());
            }
            if (character->IsStuck()) character->Stop();
            break;
        case AnimalState::Alerted:
            // The threat may be gone before the reaction time is over; the animal then calms down
            // instead of reacting to nothing.
            if (!attack_target) {
                character->Stop();
                ChangeState(AnimalState::Wander);
            } else if (state_timer > reaction_time) {
                ReactToThreat();
            }
            break;
        case AnimalState::Escape:
        case AnimalState::Attack:
            if (!attack_target || HasHadEnough()) StopAction();
            break;
        case AnimalState::MoveTo:
            if (character->HasReachedMoveTarget()) StopAction();
            break;
        case AnimalState::Dead: break;
    }
}

bool AnimalWild::HasHadEnough() const {
    // A forced action has no time limit; it ends when the target is gone or a stop is ordered.
    // Others last at least action_duration.
    if (force_action || state_timer <= action_duration) return false;
    const Vec3 toward = attack_target->Position() - Position();
    // Flight ends by distance over the ground alone, so a height difference does not help the
    // animal feel safe.
    if (state == AnimalState::Escape) return toward.Flat().Length() > detect_range;
    // A very aggressive animal never gives up a living chase. Others do once the victim is out of
    // range or they have strayed too far from start_pos: with a detect_range of 10, a victim 4
    // away is still dropped when the animal is 11 from its start.
    return behavior != AnimalBehavior::VeryAggressive &&
           (toward.Length() > detect_range || Distance(start_pos, Position()) > detect_range);
}

void AnimalWild::LookAround() {
    const bool is_watchful = behavior == AnimalBehavior::Escape ||
                             behavior == AnimalBehavior::Aggressive ||
                             behavior == AnimalBehavior::VeryAggressive;
    // The passive behaviours are left out: those animals do not react to the sight of anyone, only
    // to a blow.
    if (state == AnimalState::Wander && is_watchful) {
        DetectThreat(detect_range);
        if (!attack_target) return;
        character->Stop();
        ChangeState(AnimalState::Alerted);
    } else if (state == AnimalState::Attack && character->IsStuck() && !character->IsAttacking() &&
               state_timer > kBlockedTime) {
        // It cannot get at its victim, so it takes whatever is nearest.
        DetectThreat(detect_range);
        // If the search found nobody, attack_target is still the old victim, and this orders the
        // attack on it anew. The state change also restarts the timer, so the next such attempt
        // waits again.
        ReactToThreat();
    }
}

void AnimalWild::DetectThreat(float range) {
    const auto consider = [&](Thistlewake::AttackTarget& candidate) {
        const float distance = Distance(candidate.Position(), Position());
        if (distance < range && Sees(candidate.Position(), detect_angle, detect_360_range)) {
            // Narrowing the range with each hit leaves the nearest visible candidate: from a range
            // of 10, candidates at 8, 3 and 5 set the target to the first, then the second, and
            // the third is refused. With no hit the previous target stays.
            attack_target = candidate;
            range = distance;
        }
    };
    for (const PlayerCharacter& player : PlayerCharacter::GetAll()) consider(player.Combat());

    if (HasAttackBehavior()) {
        // The range may already have shrunk to the nearest player's distance, so a creature is
        // chosen only if it is closer still.
        for (Destructible* other : FindDestructibles(range)) {
            if (IsPrey(*other)) consider(*other);
        }
    } else if (HasEscapeBehavior()) {
        for (const Character& other : Character::GetAllActive()) {
            if (IsPredator(other)) consider(*other.GetDestructible());
        }
    }
}

bool AnimalWild::IsPrey(const Destructible& other) const {
    // Allies are prey whatever their group, while enemies are prey only outside the animal's own
    // group, so a pack does not turn on itself. Other teams are left alone.
    return other.target_team == AttackTeam::Ally ||
           (other.target_team == AttackTeam::Enemy && other.target_group != destruct->target_group);
}

void AnimalWild::OnHurtBy(Thistlewake::AttackTarget* attacker) {
    // Switched off, it carries a rider.
    if (!IsServer() || !IsEnabled() || IsDead() || state_timer < kCommitTime) return;
    attack_target = attacker;
    ReactToThreat();
}

void AnimalWild::ReactToThreat() {
    if (!attack_target || IsDead()) return;
    if (HasAttackBehavior()) {
        ChangeState(AnimalState::Attack);
        character->Attack(attack_target);
    } else if (HasEscapeBehavior()) {
        ChangeState(AnimalState::Escape);
        character->Escape(attack_target->NetObject());
    }
}

// Near a lure, each walk ends closer to it than the last, until the animal tires of it.
Vec3 AnimalWild::FindWanderTarget() {
    const Lure* lure = Lure::GetNearestInRange(Position());
    if (!lure) return GetWanderCenter(wander) + engine::Rng().InCircle(wander_range);

    // The height difference is dropped, so the point halfway keeps the animal's own height.
    const Vec3 halfway = Position() + (lure->Position() - Position()).Flat() / 2;
    const Vec3 center = lure_interest < kBoldInterest ? lure->Position() : halfway;
    const float radius = std::max(std::min(lure_interest, wander_range), 1.f);
    // Interest halves with each walk. Starting from 8 with a wander_range of 10, the radii are 8
    // and 4 around the halfway point, then 2, 1, 1 and 1 around the lure itself. The next value,
    // 0.125, is below the limit, so interest returns to full and the animal drifts off again.
    lure_interest /= 2;
    if (lure_interest <= kSpentInterest) lure_interest = kFullInterest;
    return center + engine::Rng().Direction() * radius;
}

void AnimalWild::ChangeState(AnimalState new_state) {
    Order(ActionType::SyncObject, static_cast<int>(new_state));
}

void AnimalWild::StopAction() {
    Order(ActionType::OrderStop);
}

void AnimalWild::MoveToTarget(Vec3 pos, bool run) {
    Order(ActionType::OrderMove, AnimalMoveSync{pos, run});
}

void AnimalWild::AttackTarget(Thistlewake::AttackTarget* target) {
    if (!target) return;
    ChangeState(AnimalState::Attack);
    attack_target = target;
    // Marks the attack as ordered, so that HasHadEnough does not end it after action_duration.
    // DoChangeState leaves this flag alone; only DoStop clears it.
    force_action = true;
    character->Attack(target);
}

void AnimalWild::EscapeTarget(Thistlewake::AttackTarget* target) {
    if (!target) return;
    ChangeState(AnimalState::Escape);
    attack_target = target;
    force_action = true;
    character->Escape(target->NetObject());
}

void AnimalWild::DoMoveTo(const AnimalMoveSync& order) {
    DoChangeState(static_cast<int>(AnimalState::MoveTo));
    force_action = true;
    is_running = order.run;
    character->MoveTo(order.pos);
}

void AnimalWild::DoStop() {
    DoChangeState(static_cast<int>(AnimalState::Wander));
    // A flag left set here would make the next flight or attack, even one the animal chose itself,
    // run without a time limit.
    is_running = force_action = false;
    attack_target = nullptr;
    character->Stop();
}

void AnimalWild::DoChangeState(int value) {
    if (IsDead()) return;
    state = static_cast<AnimalState>(value);
    state_timer = 0;
    // Any change of state makes a lure fresh again, so an animal that was disturbed begins its
    // approach anew.
    lure_interest = kFullInterest;
}

bool AnimalWild::HasAttackBehavior() const {
    return behavior == AnimalBehavior::PassiveDefense || behavior == AnimalBehavior::Aggressive ||
           behavior == AnimalBehavior::VeryAggressive;
}

bool AnimalWild::HasEscapeBehavior() const {
    return behavior == AnimalBehavior::Escape || behavior == AnimalBehavior::PassiveEscape;
}

void Lure::Kill() {
    Require<Selectable>().Destroy();
}

Lure* Lure::GetNearest(Vec3 pos, float range) {
    return GetAll().Nearest(pos, range);
}

Lure* Lure::GetNearestInRange(Vec3 pos) {
    // Each lure is tested against its own range, so the closest does not always win: one at 4 with
    // a range of 3 is passed over for one at 9 with a range of 12.
    return GetAll().Nearest(
        pos, 999, [&](const Lure& lure) { return Distance(lure.Position(), pos) < lure.range; });
}

}  // namespace Thistlewake
