#pragma once

#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

class Character;
class PlayerCharacter;
class Selectable;

enum class AttackTeam { Neutral = 0, Ally = 10, Enemy = 20, CantAttack = 50 };
ENGINE_ENUM(AttackTeam, Neutral, Ally, Enemy, CantAttack)

/// Whatever can be attacked: an object, a creature or a player. An attacker may be none.
class AttackTarget : public Tarnwire::SNetworkBehaviour {
public:
    virtual void TakeDamage(Character* /*attacker*/, int damage) { TakeDamage(damage); }
    virtual void TakeDamage(PlayerCharacter* /*attacker*/, int damage) { TakeDamage(damage); }
    virtual void TakeDamage(int /*damage*/) {}
    virtual void Kill() {}

    virtual bool CanBeAttacked() const { return !IsDead(); }
    virtual bool CanBeAttackedRanged() const { return !IsDead(); }
    virtual bool CanBeAttacked(const PlayerCharacter&) const { return !IsDead(); }
    virtual bool CanBeAutoAttacked(const PlayerCharacter&) const { return !IsDead(); }
    virtual float GetHitRange() const { return 1; }
    virtual bool IsDead() const { return false; }
    /// Where attackers aim.
    virtual engine::Vec3 GetCenter() const { return Position(); }

    /// May be none.
    Selectable* GetSelectable() const;

protected:
    void OnCreate() override;

private:
    engine::Ref<Selectable> select;
};

}  // namespace Thistlewake
