#pragma once

#include "net/actions/network_action_handler.h"
#include "world/objects/attack_target.h"

namespace engine {
class AudioClip;
}

namespace Thistlewake {

class CraftData;
class ItemData;
class Projectile;

enum class PlayerAttackBehavior { AutoAttack = 0, ClickToHit = 10, NoAttack = 20 };
ENGINE_ENUM(PlayerAttackBehavior, AutoAttack, ClickToHit, NoAttack)

/// The avatar's blows, wounds, death and revival. The owner decides when to attack, and every peer
/// plays the attack on its own copy of the world.
class PlayerCharacterCombat : public AttackTarget {
public:
    using AttackTarget::TakeDamage;

    PlayerAttackBehavior attack_type = PlayerAttackBehavior::AutoAttack;
    int hand_damage = 5;
    int base_armor = 0;
    float attack_cooldown = 1;
    float attack_windup = 0.7f;
    float attack_windout = 0.4f;
    const engine::ObjectTemplate* hit_fx = nullptr;
    const engine::ObjectTemplate* death_fx = nullptr;
    const engine::AudioClip* hit_sound = nullptr;
    const engine::AudioClip* death_sound = nullptr;

    engine::Event<AttackTarget*, bool> onAttack;  ///< The target, if any, and whether ranged.
    engine::Event<AttackTarget&> onAttackHit;
    engine::Event<> onDamaged;
    engine::Event<> onDeath;
    engine::Event<> onRevive;

    void Describe(engine::Fields& fields) override;

    void TakeDamage(int damage) override;
    /// Only the server and the owner can kill or revive a player.
    void Kill() override;
    void Revive(float percent);
    bool IsDead() const override { return is_dead; }
    engine::Vec3 GetCenter() const override;
    int GetArmor() const;

    void Attack(AttackTarget* target);
    /// Shoots ahead, or strikes whatever is nearest.
    void Attack();
    void CancelAttack();
    bool IsAttacking() const { return is_attacking; }

    bool CanAttack() const { return attack_type != PlayerAttackBehavior::NoAttack; }
    bool CanAttack(const AttackTarget* target) const;
    bool CanAutoAttack(const AttackTarget* target) const;
    bool CanWeaponAttack() const;
    bool CanWeaponHitTarget(const AttackTarget* target) const;
    bool CanWeaponAttackRanged(const AttackTarget* target) const;
    bool HasRangedWeapon() const;
    bool HasRangedProjectile() const;

    int GetAttackDamage(const AttackTarget* target) const;
    /// Lasts until the next frame.
    void SetAttackRange(float range) { attack_range = range; }
    float GetAttackRange() const;
    float GetAttackRange(const AttackTarget* target) const;
    float GetTargetAttackRange(const AttackTarget& target) const;
    bool IsAttackTargetInRange(const AttackTarget* target) const;
    float GetAttackCooldown() const;
    float GetAttackAnimSpeed() const;
    float GetAttackWindup() const;
    float GetAttackWindout() const;
    /// Without a target, those of any equipped weapon.
    int GetAttackStrikes(const AttackTarget* target = nullptr) const;
    float GetAttackStikesInterval(const AttackTarget* target = nullptr) const;
    engine::Vec3 GetProjectileSpawnPos() const;
    engine::Vec3 GetAimDir(engine::Vec3 cam_pos, engine::Vec3 cam_dir, float distance) const;

    int CountTotalKilled(const CraftData* craftable) const;
    void ResetKillCount(const CraftData* craftable);
    void ResetKillCount();
    PlayerCharacter& GetCharacter() const;

private:
    static constexpr float kReachOnFoot = 1.2f;
    static constexpr float kReachMounted = 2;

    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnFrame() override;

    void DoAttack(AttackTarget* target);
    void DoAttackNoTarget();
    void DoAttackEnded(int completed);
    void DoDeath();
    void DoRevive(float percent);

    void StartAttack(AttackTarget* target);
    engine::Routine AttackRun();
    /// False when the attack has no strike left.
    bool StrikeNext();
    void DoAttackStrike(AttackTarget& target);
    void DoAttackStrikeNoTarget();
    void Hit(AttackTarget& target);
    Projectile* Shoot(engine::Vec3 direction);
    void EndAttack(bool completed);

    const ItemData* GetWeapon() const;
    /// None when the weapon is of no use against the target.
    const ItemData* GetWeaponAgainst(const AttackTarget* target) const;
    void PlayEffects(const engine::AudioClip* sound, const engine::ObjectTemplate* fx) const;

    engine::Ref<PlayerCharacter> character;
    Tarnwire::NetworkActionHandler actions{this};
    engine::RoutineHandle attack_routine;
    engine::Ref<AttackTarget> attack_target;
    bool attack_is_aimed = false;
    int strikes_done = 0;
    int strikes_due = 0;
    float attack_range = kReachOnFoot;
    float attack_timer = 0;
    bool is_dead = false;
    bool is_attacking = false;
};

}  // namespace Thistlewake
