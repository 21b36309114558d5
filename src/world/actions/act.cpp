/*
 * Holds the steps that several actions share: starting an animation, spending from a slot, and
 * finding a slot again after a delay. HeldItem keeps a uid, an index and an item instead of the
 * inventory's address, so a callback looks the inventory up afresh.
 */
#include "world/actions/act.h"

#include "core/save/save_data.h"
#include "player/avatar/player_character_anim.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"

namespace Thistlewake {

void PlayAct(PlayerCharacter& character, AnimName anim, engine::Vec3 face_at, float duration) {
    const PlayerCharacterAnim* animation = character.Animation();
    character.TriggerAnim(animation ? animation->*anim : "", face_at, duration);
}

void Spend(PlayerCharacter& character, const InventorySlot& slot, int quantity) {
    slot.inventory->RemoveItemAt(slot.slot, quantity);
    character.Inventory().Refresh(slot.inventory);
}

HeldItem::HeldItem(const InventorySlot& slot)
    : inventory_uid(slot.inventory ? slot.inventory->uid : ""),
      slot(slot.slot),
      item(slot.GetItem()) {}

InventorySlot HeldItem::Find() const {
    const InventorySlot now{SaveData::Get()->GetInventory(inventory_uid), slot};
    // Compares the kind of item, not the quantity. A slot that was empty at the start never
    // matches.
    return item && now.GetItem() == item ? now : InventorySlot{};
}

}  // namespace Thistlewake
