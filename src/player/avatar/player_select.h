#pragma once

#include "world/objects/attack_target.h"

namespace Thistlewake {

/// On a child of an avatar: what other players point at to revive or attack it.
class PlayerSelect : public AttackTarget {
public:
    using AttackTarget::CanBeAttacked;
    using AttackTarget::TakeDamage;

    void TakeDamage(int damage) override;
    void Kill() override;
    bool IsDead() const override;
    engine::Vec3 GetCenter() const override;

    PlayerCharacter& GetPlayer() const;
    int GetPlayerID() const;

private:
    void OnCreate() override;
    void OnReady() override;

    engine::Ref<PlayerCharacter> character;
};

}  // namespace Thistlewake
