#pragma once

#include <string>
#include <vector>

#include "net/actions/network_action_handler.h"
#include "world/objects/attack_target.h"

namespace engine {
class AudioClip;
}

namespace Thistlewake {

class GroupData;
class HPBar;
class SData;
class SpawnData;
class UniqueID;

/// Hit points, and a death that drops loot and takes the object out of the save. Every peer counts
/// the damage; the server alone decides on death.
class Destructible : public AttackTarget {
public:
    const SpawnData* spawn_data = nullptr;  ///< What comes back, if `is_respawn`.
    int hp = 100;                           ///< In play, change it with `SetHP`.
    int armor = 0;
    float hp_regen = 0;  ///< Above 0.01: one point comes back every game hour.
    bool is_respawn = false;
    float respawn_interval = 5;  ///< Seconds.

    AttackTeam target_team = AttackTeam::Neutral;
    const GroupData* target_group = nullptr;
    const GroupData* required_item = nullptr;  ///< A player needs one of these equipped.
    bool attack_melee_only = true;
    float hit_range = 1;

    int xp = 0;
    std::string xp_type;
    std::vector<const SData*> loots;

    bool shake_on_hit = true;
    float destroy_delay = 0;
    engine::Ref<engine::SceneObject> attack_center;
    /// Copied as a child once the object is hurt.
    const engine::ObjectTemplate* hp_bar = nullptr;
    const engine::ObjectTemplate* hit_fx = nullptr;
    const engine::ObjectTemplate* death_fx = nullptr;
    const engine::AudioClip* hit_sound = nullptr;
    const engine::AudioClip* death_sound = nullptr;

    engine::Event<Character*> onDamagedByCharacter;
    engine::Event<PlayerCharacter*> onDamagedByPlayer;
    engine::Event<> onDamaged;
    engine::Event<> onDeath;

    void Describe(engine::Fields& fields) override;

    void TakeDamage(Character* attacker, int damage) override;
    void TakeDamage(PlayerCharacter* attacker, int damage) override;
    void TakeDamage(int damage) override;
    void Heal(int value, bool forceHeal = false);
    /// Also stores them in the save. It does not kill.
    void SetHP(int value);

    // These do nothing on a client.
    void Kill() override;
    void KillNoLoot();
    void KillIn(float delay);
    void SpawnLoots();
    void SpawnLoot(const SData* loot, int quantity = 1);

    void ShakeFX(float intensity = 1, float duration = 0.2f);

    bool CanBeAttacked() const override;
    bool CanBeAttackedRanged() const override { return CanBeAttacked() && !attack_melee_only; }
    bool CanBeAttacked(const PlayerCharacter& player) const override;
    bool CanBeAutoAttacked(const PlayerCharacter& player) const override;
    float GetHitRange() const override { return hit_range; }
    bool IsDead() const override { return dead; }
    engine::Vec3 GetCenter() const override;
    int GetMaxHP() const { return max_hp; }

    const std::string& GetUID() const;
    bool HasUID() const { return !GetUID().empty(); }
    std::string GetHpUID() const;

    // Among the spawned ones.
    static Destructible* GetNearestAutoAttack(PlayerCharacter& character, engine::Vec3 pos,
                                              float range = 999);
    static Destructible* GetNearest(engine::Vec3 pos, float range = 999);
    static const engine::LiveList<Destructible>& GetAllActive();

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnReady() override;

    void ApplyDamage(int damage);
    void TendWounds();
    engine::Routine Regenerate();
    engine::Routine Shake();
    void PlayEffects(const engine::ObjectTemplate* effect, const engine::AudioClip* sound) const;

    void RequestDeath(bool with_loot);
    void DoDeath(int loot);
    void DoKill();
    void DoKillNoLoot();
    void GiveXP() const;
    void DropStorage() const;
    engine::Vec3 DrawLootPosition() const;
    void Hide();
    void LeaveSave();
    void Release();

    Tarnwire::NetworkActionHandler actions{this};
    engine::Ref<UniqueID> unique_id;
    engine::Ref<HPBar> hbar;
    engine::RoutineHandle regeneration;
    engine::RoutineHandle shaking;
    engine::Vec3 shake_offset;
    float shake_timer = 0;
    float shake_intensity = 1;
    float hp_regen_val = 0;
    int max_hp = 100;
    bool dead = false;
};

}  // namespace Thistlewake
