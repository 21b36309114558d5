#pragma once

#include "world/objects/attack_target.h"

namespace Thistlewake {

/// On a child of an avatar: what other players point at to revive or attack it.
class PlayerSelect : public AttackTarget {
public:
    using AttackTarget::CanBeAttacked;
    using AttackTarget::TakeDamage;

    /// A living friend then never gets in the way of a tap or of the action key.
    bool only_when_dead = false;

    void Describe(engine::Fields& fields) override { fields("only_when_dead", only_when_dead); }

    void TakeDamage(int damage) override;
    void Kill() override;
    bool IsDead() const override;
    engine::Vec3 GetCenter() const override;

    PlayerCharacter& GetPlayer() const;
    int GetPlayerID() const;

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnReady() override;

    engine::Ref<PlayerCharacter> character;
};

}  // namespace Thistlewake
