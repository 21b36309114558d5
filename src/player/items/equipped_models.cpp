// PlayerCharacterInventory: the models of what the avatar holds and wears.

#include "core/data/item_data.h"
#include "engine/scene/scene.h"
#include "player/items/player_character_inventory.h"
#include "world/equipment/equip_item.h"

namespace Thistlewake {

// Brings the models in line with the equipment in two passes: the first adds a model for each
// newly worn item id, the second removes those whose id no equipment slot holds any longer.
void PlayerCharacterInventory::UpdateEquippedModels() {
    const InventoryPtr equipment = EquipData();
    for (const auto& [slot, stack] : equipment->items) {
        if (equipped_items.Contains(stack->item_id)) continue;
        // An item without a prefab is stored as null on purpose, so that `Contains` skips it on
        // the next call. The second pass therefore tests the model before destroying it.
        equipped_items[stack->item_id] = EquipAddedItem(stack->GetItem());
    }
    for (const auto& [item_id, model] : equipped_items) {
        if (equipment->GetFirstItemSlot(item_id) != InventoryData::kNoSlot) continue;
        if (model) model->Object().Destroy();
        equipped_items.Remove(std::string(item_id));
    }
}

EquipItem* PlayerCharacterInventory::EquipAddedItem(const ItemData* item) {
    if (!item || !item->equipped_prefab) return nullptr;
    auto& model = engine::Instantiate(*item->equipped_prefab, Position(), engine::Quat{})
                      .Require<Thistlewake::EquipItem>();
    model.data = item;
    model.target = GetEquipAttachment(item->equip_slot, item->equip_side);
    if (model.child_left) model.target_left = GetEquipAttachment(item->equip_slot, EquipSide::Left);
    if (model.child_right)
        model.target_right = GetEquipAttachment(item->equip_slot, EquipSide::Right);
    return &model;
}

EquipAttach* PlayerCharacterInventory::GetEquipAttachment(EquipSlot slot, EquipSide side) const {
    if (slot == EquipSlot::None) return nullptr;
    for (EquipAttach* attach : equip_attachments) {
        // The first fit in list order wins, and `Default` on either side fits both hands. Asked
        // for `Left`, a `Right` attachment is passed over, but a `Default` one is taken even if a
        // `Left` one comes later.
        if (!attach || attach->slot != slot) continue;
        if (attach->side == side || attach->side == EquipSide::Default ||
            side == EquipSide::Default)
            return attach;
    }
    return nullptr;
}

EquipItem* PlayerCharacterInventory::GetEquippedWeaponMesh() const {
    return GetEquippedItemMesh(EquipData()->GetEquippedWeaponSlot());
}

EquipItem* PlayerCharacterInventory::GetEquippedItemMesh(EquipSlot slot) const {
    const Stack stack = EquipData()->GetEquippedItem(slot);
    // Models are keyed by item id and not by slot, so the slot is first turned into the id of what
    // it holds.
    return stack ? equipped_items.Get(stack->item_id).Get() : nullptr;
}

}  // namespace Thistlewake
