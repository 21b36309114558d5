// PlayerCharacterCombat: what the equipped weapon, or the bare hand, can do.

#include <algorithm>

#include "core/data/item_data.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "player/survival/player_character_combat.h"
#include "world/equipment/equip_item.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::Vec3;

namespace {

// Floor on the pause between strikes, so that a bare hand, or a weapon whose strike_interval is
// zero or negative, still waits a little between blows.
constexpr float kLeastInterval = 0.01f;

}  // namespace

const ItemData* PlayerCharacterCombat::GetWeapon() const {
    return character->EquipData()->GetEquippedWeaponData();
}

// Without a target the weapon is returned unchecked. With one, nullptr means that the attack falls
// back on the bare hand, as when a ranged weapon has run out of projectiles.
const ItemData* PlayerCharacterCombat::GetWeaponAgainst(const AttackTarget* target) const {
    return !target || CanWeaponHitTarget(target) ? GetWeapon() : nullptr;
}

bool PlayerCharacterCombat::CanAttack(const AttackTarget* target) const {
    return CanAttack() && target && target->CanBeAttacked(*character);
}

bool PlayerCharacterCombat::CanAutoAttack(const AttackTarget* target) const {
    return target && target->CanBeAutoAttacked(*character);
}

bool PlayerCharacterCombat::CanWeaponAttack() const {
    return !HasRangedWeapon() || HasRangedProjectile();
}

// False for an empty hand. A melee weapon passes whatever the target, even null; any other weapon
// needs a target that can be attacked from range and a projectile in the inventory.
bool PlayerCharacterCombat::CanWeaponHitTarget(const AttackTarget* target) const {
    const ItemData* weapon = GetWeapon();
    return weapon && (weapon->IsMeleeWeapon() || CanWeaponAttackRanged(target));
}

bool PlayerCharacterCombat::CanWeaponAttackRanged(const AttackTarget* target) const {
    return target && target->CanBeAttackedRanged() && HasRangedProjectile();
}

bool PlayerCharacterCombat::HasRangedWeapon() const {
    const ItemData* weapon = GetWeapon();
    return weapon && weapon->IsRangedWeapon();
}

bool PlayerCharacterCombat::HasRangedProjectile() const {
    return HasRangedWeapon() &&
           character->Inventory().GetFirstItemInGroup(GetWeapon()->projectile_group);
}

// A weapon that can't hit this target gives way to hand_damage, but the boost applies to both.
// Damage 20 with a general boost of 0.1 and 0.15 against one of the target's groups gives 1.25 *
// 20 = 25.
int PlayerCharacterCombat::GetAttackDamage(const AttackTarget* target) const {
    const int damage = CanWeaponHitTarget(target) ? GetWeapon()->damage : hand_damage;
    std::span<const GroupData* const> groups;
    if (target && target->GetSelectable()) groups = target->GetSelectable()->groups;
    const float boost = character->Attributes().GetBonusEffectTotal(BonusType::AttackBoost, groups);
    return engine::RoundToInt((1 + boost) * static_cast<float>(damage));
}

// Judges the weapon without a target, so a ranged weapon with projectiles gives its own range
// here, while the overload below drops to attack_range for a target that can't be shot. In both, a
// short weapon can't shrink the basic reach.
float PlayerCharacterCombat::GetAttackRange() const {
    const ItemData* weapon = GetWeapon();
    return weapon && CanWeaponAttack() ? std::max(weapon->range, attack_range) : attack_range;
}

float PlayerCharacterCombat::GetAttackRange(const AttackTarget* target) const {
    return CanWeaponHitTarget(target) ? std::max(GetWeapon()->range, attack_range) : attack_range;
}

float PlayerCharacterCombat::GetTargetAttackRange(const AttackTarget& target) const {
    return GetAttackRange(&target) + target.GetHitRange();
}

bool PlayerCharacterCombat::IsAttackTargetInRange(const AttackTarget* target) const {
    return target && character->IsInReach(target->Position(), GetTargetAttackRange(*target));
}

// A lowered attack multiplier lengthens the wait: 2 seconds at 0.5 become 4. GetAttackMult returns
// at least 0.01, so the division stays finite.
float PlayerCharacterCombat::GetAttackCooldown() const {
    const ItemData* weapon = GetWeapon();
    return (weapon ? weapon->attack_cooldown : attack_cooldown) /
           character->Attributes().GetAttackMult();
}

// A weapon speed of 0.01 or less counts as unset and becomes 1, which also keeps a zero out of the
// divisions for windup and windout.
float PlayerCharacterCombat::GetAttackAnimSpeed() const {
    const ItemData* weapon = GetWeapon();
    const float speed = weapon && weapon->attack_speed > 0.01f ? weapon->attack_speed : 1;
    return speed * character->Attributes().GetAttackMult();
}

float PlayerCharacterCombat::GetAttackWindup() const {
    const EquipItem* model = character->Inventory().GetEquippedWeaponMesh();
    return (model && model->override_timing ? model->attack_windup : attack_windup) /
           GetAttackAnimSpeed();
}

float PlayerCharacterCombat::GetAttackWindout() const {
    const EquipItem* model = character->Inventory().GetEquippedWeaponMesh();
    return (model && model->override_timing ? model->attack_windout : attack_windout) /
           GetAttackAnimSpeed();
}

int PlayerCharacterCombat::GetAttackStrikes(const AttackTarget* target) const {
    const ItemData* weapon = GetWeaponAgainst(target);
    return weapon ? std::max(weapon->strike_per_attack, 1) : 1;
}

float PlayerCharacterCombat::GetAttackStikesInterval(const AttackTarget* target) const {
    const ItemData* weapon = GetWeaponAgainst(target);
    return weapon ? std::max(weapon->strike_interval, kLeastInterval) : kLeastInterval;
}

// Without a weapon, or without an attachment for its slot and side, the shot starts one unit above
// the character's position.
Vec3 PlayerCharacterCombat::GetProjectileSpawnPos() const {
    const ItemData* weapon = GetWeapon();
    const EquipAttach* hand =
        weapon ? character->Inventory().GetEquipAttachment(weapon->equip_slot, weapon->equip_side)
               : nullptr;
    return hand ? hand->Position() : Position() + Vec3::Up();
}

// Aims from the character's center at the point that lies distance ahead of the camera, because
// the two don't share a position. With the camera at (0, 2, -4) looking along +z, distance 10 and
// center (0, 1, 0), the point is (0, 2, 6) and the direction is (0, 1, 6), normalized.
Vec3 PlayerCharacterCombat::GetAimDir(Vec3 cam_pos, Vec3 cam_dir, float distance) const {
    return (cam_pos + cam_dir * distance - GetCenter()).Normalized();
}

}  // namespace Thistlewake
