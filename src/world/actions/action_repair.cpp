/*
 * Spends a kit's durability to restore an item in a slot or an object in the world. Both forms
 * test the kit, play the use animation and do the repair when the progress time is over. By then
 * slots and objects may have changed, so the callback finds them again and gives up, without
 * wearing the kit, if one is gone. RepairAmount gives the gain, which is clamped to the full
 * value.
 */
#include "world/actions/action_repair.h"

#include "core/data/item_data.h"
#include "player/avatar/player_character_anim.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/actions/act.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

/// How much the kit restores to something that has `full` when new.
float RepairAmount(const ItemData& kit, float full) {
    // With repair_hp 100 and a full value of 250, a percent kit restores 250 and the other kind
    // 100.
    return kit.repair_value_type == RepairValueType::Percent ? kit.repair_hp / 100 * full
                                                             : kit.repair_hp;
}

/// A kit may be made for one group only.
template <class Target>
bool KitSuits(const ItemData* kit, const Target& target) {
    // A kit without a required group suits every target; no kit suits none.
    return kit && (!kit->required_item || target.HasGroup(kit->required_item));
}

// The slot must be known to hold the kit, since its item is used without a test. Callers pass one
// that HeldItem has just found.
void WearKit(PlayerCharacter& character, const InventorySlot& kit) {
    kit.GetInventoryItem()->durability -= 1;
    character.Inventory().Refresh(kit.inventory);
}

}  // namespace

REGISTER_TYPE(ActionRepair);

void ActionRepair::Describe(engine::Fields& fields) {
    MAction::Describe(fields);
    fields("duration", duration);
}

bool ActionRepair::CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                               const InventorySlot& slot_target) const {
    if (!MAction::CanDoAction(character, slot, slot_target)) return false;
    const ItemData& item = *slot_target.GetItem();
    // Only wear by use or by time can be mended. An item with a required_item of its own, the
    // field that KitSuits reads on kits, is refused.
    return !item.required_item && (item.durability_type == DurabilityType::UsageCount ||
                                   item.durability_type == DurabilityType::UsageTime);
}

void ActionRepair::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                            const InventorySlot& slot_other) const {
    // An unsuited kit ends here, before the animation.
    if (!slot_other.GetItem() || !KitSuits(slot.GetItem(), *slot_other.GetItem())) return;
    PlayAct(character, &PlayerCharacterAnim::use_anim, character.Position());
    character.TriggerProgressBusy(
        duration, [&character, held_kit = HeldItem(slot), held_item = HeldItem(slot_other)] {
            const InventorySlot kit = held_kit.Find();
            const InventorySlot worn = held_item.Find();
            if (!kit.inventory || !worn.inventory) return;
            // The item's data holds the durability when new, the inventory's entry what is left of
            // it.
            const float full = worn.GetItem()->durability;
            float& durability = worn.GetInventoryItem()->durability;
            // With 70 left of 100, a gain of 50 makes 120, which is cut to 100.
            durability = engine::Clamp(durability + RepairAmount(*kit.GetItem(), full), 0.f, full);
            character.Inventory().Refresh(worn.inventory);
            // Kit and worn item may lie in different inventories, so each one is refreshed.
            WearKit(character, kit);
        });
}

bool ActionRepair::CanDoAction(PlayerCharacter& character, const InventorySlot& slot,
                               Selectable& select) const {
    const Destructible* target = select.GetDestructible();
    return MAction::CanDoAction(character, slot, select) && target &&
           target->target_team == AttackTeam::Ally && KitSuits(slot.GetItem(), select);
}

void ActionRepair::DoAction(PlayerCharacter& character, const InventorySlot& slot,
                            Selectable& select) const {
    if (!KitSuits(slot.GetItem(), select)) return;
    // The Ref lets the callback notice that the object was destroyed during the wait.
    const engine::Ref<Destructible> target = select.GetDestructible();
    PlayAct(character, &PlayerCharacterAnim::use_anim, select.Position());
    character.TriggerProgressBusy(duration, [&character, held_kit = HeldItem(slot), target] {
        const InventorySlot kit = held_kit.Find();
        // Something that died meanwhile is not brought back.
        if (!kit.inventory || !target || target->IsDead()) return;
        const int full = target->GetMaxHP();
        // The cast drops the fraction: a gain of 12.7 restores 12.
        const int amount = static_cast<int>(RepairAmount(*kit.GetItem(), static_cast<float>(full)));
        target->SetHP(engine::Clamp(target->hp + amount, 0, full));
        WearKit(character, kit);
    });
}

}  // namespace Thistlewake
