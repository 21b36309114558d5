#pragma once

#include <string_view>
#include <vector>

#include "core/data/craft_data.h"
#include "core/data/item_types.h"

namespace Thistlewake {

class AAction;
class BonusEffectData;
class MAction;
class SAction;
class Selectable;
struct InventorySlot;

/// A kind of item.
class ItemData : public CraftData {
public:
    ItemType type = ItemType::Basic;
    int inventory_max = 20;  ///< How many fit in one slot.
    DurabilityType durability_type = DurabilityType::None;
    /// Of a new stack: game hours or uses, by its type. Fridges change it.
    mutable float durability = 0;

    // As equipment
    EquipSlot equip_slot = EquipSlot::None;
    EquipSide equip_side = EquipSide::Default;
    int armor = 0;
    int bag_size = 0;
    std::vector<const BonusEffectData*> equip_bonus;

    // As a weapon
    WeaponType weapon_type = WeaponType::None;
    int damage = 0;
    float range = 1;
    float attack_speed = 1;
    float attack_cooldown = 1;  ///< Seconds.
    int strike_per_attack = 0;
    float strike_interval = 0;  ///< Seconds.

    // As food, or as a repair kit
    int eat_hp = 0;
    int eat_hunger = 0;
    int eat_thirst = 0;
    int eat_happiness = 0;
    RepairValueType repair_value_type = RepairValueType::Constant;
    float repair_hp = 0;
    std::vector<const BonusEffectData*> eat_bonus;
    float eat_bonus_duration = 0;  ///< Game hours.

    /// Peers name an action by its place in this list.
    std::vector<const SAction*> actions;
    int buy_cost = 0;
    int sell_cost = 0;
    const ItemData* container_data = nullptr;     ///< Left behind when it is used up or spoils.
    const CraftData* build_data = nullptr;        ///< What it builds when it is placed.
    const GroupData* projectile_group = nullptr;  ///< The ammunition of a ranged weapon.

    const engine::ObjectTemplate* item_prefab = nullptr;  ///< Lying in the world.
    const engine::ObjectTemplate* equipped_prefab = nullptr;
    const engine::ObjectTemplate* projectile_prefab = nullptr;

    void Describe(engine::Fields& fields) override;

    bool HasDurability() const { return WearsOut(durability_type, durability); }
    bool IsWeapon() const { return IsEquipment() && weapon_type != WeaponType::None; }
    bool IsMeleeWeapon() const { return IsEquipment() && weapon_type == WeaponType::WeaponMelee; }
    bool IsRangedWeapon() const { return IsEquipment() && weapon_type == WeaponType::WeaponRanged; }
    bool IsBag() const { return IsEquipment() && bag_size > 0; }
    bool CanBeDropped() const { return item_prefab != nullptr; }
    bool CanBeBuilt() const { return build_data != nullptr; }
    /// 0 to 100.
    int GetDurabilityPercent(float current_durability) const;

    // Each gives the first action that fits, or none.
    const MAction* FindMergeAction(const ItemData* other) const;
    const MAction* FindMergeAction(const Selectable* other) const;
    const AAction* FindAutoAction(PlayerCharacter& character, const InventorySlot& islot) const;
    /// -1 for an action that the item does not offer.
    int FindActionIndex(const SAction* action) const;
    const SAction* GetAction(int index) const;

    /// While any fridge holds this kind, its `durability` is a quarter of the designer's.
    /// Every store is to be matched by one removal.
    void OnStoreInFridge() const;
    void OnRemoveFromFridge() const;
    bool IsInFridge() const { return fridge_count > 0; }

    static void Load(std::string_view folder);
    static const ItemData* Get(std::string_view item_id);
    static const std::vector<const ItemData*>& GetAll();

private:
    bool IsEquipment() const { return type == ItemType::Equipment; }

    mutable int fridge_count = 0;
    mutable float storedDecayRate = 0;  ///< The designer's `durability`, while in a fridge.
};

}  // namespace Thistlewake
