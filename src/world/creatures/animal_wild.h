#pragma once

#include "world/creatures/creature_behaviour.h"

namespace Thistlewake {

class AttackTarget;

enum class AnimalBehavior {
    None = 0,
    Escape = 5,           ///< Flees from whoever it notices.
    PassiveEscape = 10,   ///< Flees when hurt.
    PassiveDefense = 15,  ///< Fights back.
    Aggressive = 20,      ///< Attacks whoever it notices, and in time gives up.
    VeryAggressive = 25,  ///< Never gives up.
};
ENGINE_ENUM(AnimalBehavior, None, Escape, PassiveEscape, PassiveDefense, Aggressive, VeryAggressive)

enum class AnimalState { Wander = 0, Alerted = 2, Escape = 4, Attack = 6, MoveTo = 10, Dead = 20 };

/// A wild animal: it wanders, is drawn to lures, and flees from a threat or attacks it.
class AnimalWild : public CreatureBehaviour {
public:
    WanderBehavior wander = WanderBehavior::WanderNear;
    AnimalBehavior behavior = AnimalBehavior::PassiveEscape;
    float wander_speed = 2;
    float run_speed = 5;
    float wander_range = 10;
    float wander_interval = 10;
    float detect_range = 5;  ///< Also the distance at which it gives up.
    float detect_angle = 360;
    float detect_360_range = 1;
    float reaction_time = 0.5f;
    float action_duration = 10;  ///< Seconds before a flight or an attack may be given up.

    void Describe(engine::Fields& fields) override;

    // Orders, for the server. A flight or an attack that was ordered is not given up.
    void ChangeState(AnimalState new_state);
    void StopAction();
    void MoveToTarget(engine::Vec3 pos, bool run);
    void AttackTarget(Thistlewake::AttackTarget* target);
    void EscapeTarget(Thistlewake::AttackTarget* target);

    AnimalState GetState() const { return state; }
    /// Hides the component's own: it says whether the animal runs.
    bool IsRunning() const { return IsMoving() && is_running; }
    bool HasAttackBehavior() const;
    bool HasEscapeBehavior() const;

private:
    static constexpr float kFullInterest = 8;

    void OnCreate() override;
    void OnSpawn() override;
    void OnAnnounce() override;
    void OnFrame() override;

    void DoMoveTo(const AnimalMoveSync& order);
    void DoStop();
    void DoChangeState(int value);

    void Think();
    void LookAround();
    bool HasHadEnough() const;
    void OnHurtBy(Thistlewake::AttackTarget* attacker);
    void ReactToThreat();
    void DetectThreat(float range);
    bool IsPrey(const Destructible& other) const;
    engine::Vec3 FindWanderTarget();

    AnimalState state = AnimalState::Wander;
    engine::Ref<Thistlewake::AttackTarget> attack_target;  ///< The threat, or the victim.
    float lure_interest = kFullInterest;                   ///< How far from a lure it keeps.
    bool is_running = false;
    bool force_action = false;
};

/// Draws the wild animals around it.
class Lure : public engine::Component {
public:
    float range = 10;

    void Describe(engine::Fields& fields) override { fields("range", range); }
    void Kill();

    static const engine::LiveList<Lure>& GetAll() { return engine::Live<Lure>(); }
    static Lure* GetNearest(engine::Vec3 pos, float range = 999);
    /// The nearest of those whose own range reaches `pos`.
    static Lure* GetNearestInRange(engine::Vec3 pos);

private:
    void OnCreate() override { engine::Live<Lure>().Add(*this); }
};

}  // namespace Thistlewake
