// PlayerCharacterInventory: what the owner asks for, and how every peer carries it out.

#include "core/action_types.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "player/controls/player_hud.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "ui/hud/tips_energy.h"
#include "world/effects/item_take_fx.h"
#include "world/objects/item.h"

namespace Thistlewake {
namespace {

constexpr float kTakeTime = 0.4f;

bool IsEquipment(const InventoryData& inventory) {
    return inventory.type == InventoryType::Equipment;
}

/// A bag never goes into a bag.
bool MayHold(const InventoryData& inventory, const ItemData& item) {
    // Ruling out equipment here keeps `DoUnequipItem` from putting a worn item straight back among
    // the worn ones.
    return !IsEquipment(inventory) && !(inventory.type == InventoryType::Bag && item.IsBag());
}

int CountAt(const InventorySlot& slot) {
    const auto stack = slot.GetInventoryItem();
    return stack ? stack->quantity : 0;
}

/// An inventory of limited slots takes a stack only into an empty slot, and swaps single items.
bool RespectsLimit(const InventorySlot& from, const InventorySlot& to) {
    if (!to.inventory->limited_slot || !to.GetItem() || IsEquipment(*from.inventory)) return true;
    // One fish may change places with one stone, but three fish may not, and a fish can't join
    // another fish, as that would make a stack in a limited slot.
    return IsEquipment(*to.inventory) ||
           (from.GetItem() != to.GetItem() && CountAt(from) <= 1 && CountAt(to) <= 1);
}

}  // namespace

// Binds each action to the method that carries it out. The public methods below check ownership
// and trigger an action; the `Do` methods look everything up again, because the state may have
// changed by the time the action arrives.
void PlayerCharacterInventory::RegisterRequests() {
    actions.RegisterBehaviour(ActionType::Take, &PlayerCharacterInventory::DoTakeItem);
    actions.RegisterSerializable(ActionType::Drop, &PlayerCharacterInventory::DoDropItem);
    actions.RegisterSerializable(ActionType::Equip, &PlayerCharacterInventory::DoEquipItem);
    actions.RegisterSerializable(ActionType::UnEquip, &PlayerCharacterInventory::DoUnequipItem);
    actions.RegisterSerializable(ActionType::MoveItem, &PlayerCharacterInventory::DoMoveItem);
    actions.RegisterSerializable(ActionType::Commit, &PlayerCharacterInventory::DoCommit);
}

void PlayerCharacterInventory::TakeItem(Item* item) {
    if (IsOwner() && item && !character->IsBusy()) actions.Trigger(ActionType::Take, item);
}

void PlayerCharacterInventory::DoTakeItem(Item* item) {
    // The item may have been taken or the avatar become busy since the request was sent, so both
    // are tested again.
    if (!item || item->IsGone() || character->IsBusy()) return RefuseTake();
    const InventoryPtr inventory = GetValidInventory(item->data, item->quantity);
    if (!inventory) {
        TipsEnergy::Warn(*character, "The pockets are full");
        return RefuseTake();
    }

    character->FaceTorward(item->Position());
    character->StopMove();
    onTakeItem.Raise(*item);
    // The item is collected only after the busy time, during which it may vanish. It is therefore
    // held by a `Ref` and not by a bare pointer, and `Collect` tests it once more.
    character->TriggerBusy(kTakeTime, [this, inventory, wanted = engine::Ref<Item>(item)] {
        if (!Collect(inventory, wanted)) RefuseTake();
    });
}

// The owner may well have pocketed the item on its own device.
void PlayerCharacterInventory::RefuseTake() {
    if (IsOwner()) return;
    Refresh(GetInventoryData());
    Refresh(BagData());
}

bool PlayerCharacterInventory::Collect(const InventoryPtr& inventory, Item* item) {
    if (!inventory || !item || !item->data || item->IsGone()) return false;
    const ItemData& data = *item->data;
    const auto record = SaveData::Get()->GetDroppedItem(item->GetUID());
    // An item that was dropped earlier has a record with its wear, which goes before the item
    // type's full durability. Without it, dropping and taking a worn tool would mend it.
    const float durability = record ? record->durability : data.durability;
    // An item that has a uid keeps it on its way into the inventory; one without gets its first
    // here.
    const std::string uid = item->HasUID() ? item->GetUID() : UniqueID::GenerateUniqueID();

    const int slot = inventory->AddItem(data.id, item->quantity, durability, uid);
    // Without a free slot nothing has changed yet, so the item stays where it lies.
    if (slot == InventoryData::kNoSlot) return false;
    Refresh(inventory);
    if (character->IsSelf()) ItemTakeFX::DoTakeFX(item->Position(), &data, inventory->type, slot);
    // Comes last, because the steps above still read the item's position and quantity.
    item->TakeItem();
    return true;
}

void PlayerCharacterInventory::AutoTakeItem(Item* item) {
    if (item) AutoTakeItem(GetValidInventory(item->data, item->quantity), item);
}

void PlayerCharacterInventory::AutoTakeItem(const InventoryPtr& inventory, Item* item) {
    // Only the server collects here, at once and without the busy time or the `onTakeItem` event
    // of a take by hand.
    if (IsServer() && !character->IsBusy()) Collect(inventory, item);
}

void PlayerCharacterInventory::DropItem(const InventoryPtr& inventory, int slot) {
    if (!IsOwner() || !inventory) return;
    // The owner's position travels along, so that the item lands on the same spot on every peer
    // even where the avatar's copy lags behind.
    actions.Trigger(ActionType::Drop,
                    NetworkActionInventoryData{InventorySlot{inventory, slot}, 1, Position()});
}

void PlayerCharacterInventory::DoDropItem(const NetworkActionInventoryData& sdata) {
    const auto [inventory, slot] = sdata.GetInventorySlot(*character);
    const ItemData* data =
        inventory && inventory->HasItemIn(slot) ? inventory->GetItem(slot) : nullptr;
    if (!data || !IsSane(sdata.pos)) return;
    if (!data->CanBeDropped()) {
        // What can't be dropped but can be built is set up in front of the avatar instead.
        // Anything else that can't be dropped stays in its slot.
        if (data->CanBeBuilt()) BuildItem(inventory, slot);
        return;
    }

    const Stack stack = inventory->GetInventoryItem(slot);
    inventory->RemoveItemAt(slot, stack->quantity);
    Refresh(inventory);
    CancelSelection();

    // Wear and uid go with the item into the world, and `Collect` picks both up again when someone
    // takes it.
    if (Item* item =
            Item::Create(data, sdata.pos, stack->quantity, stack->durability, stack->uid)) {
        onDropItem.Raise(*item);
    }
}

void PlayerCharacterInventory::BuildItem(const InventoryPtr& inventory, int slot) {
    character->Crafting().BuildItem(inventory, slot);
    CancelSelection();
}

void PlayerCharacterInventory::CancelSelection() {
    if (PlayerHud* hud = character->Hud()) hud->CancelSelection();
}

void PlayerCharacterInventory::EquipItem(const InventoryPtr& inventory, int islot) {
    const ItemData* item = inventory ? inventory->GetItem(islot) : nullptr;
    if (item && item->type == ItemType::Equipment) EquipItemTo(inventory, islot, item->equip_slot);
}

void PlayerCharacterInventory::EquipItemTo(const InventoryPtr& inventory, int islot,
                                           EquipSlot eslot) {
    if (!IsOwner() || !inventory) return;
    // The equipment slot travels as an int in the payload's quantity field, and `DoEquipItem`
    // casts it back. The unequip request does the same.
    actions.Trigger(ActionType::Equip, NetworkActionInventoryData{InventorySlot{inventory, islot},
                                                                  static_cast<int>(eslot)});
}

void PlayerCharacterInventory::DoEquipItem(const NetworkActionInventoryData& sdata) {
    const InventorySlot source = sdata.GetInventorySlot(*character);
    const auto eslot = static_cast<EquipSlot>(sdata.quantity);
    // The slot arrived as a bare int, so it has to be checked before it is used as an `EquipSlot`.
    if (!source.inventory || IsEquipment(*source.inventory) || !IsEquipSlot(eslot)) return;
    if (!source.GetItem() || CountAt(source) <= 0) return;

    // An empty equipment slot takes a single piece, so a stack of 3 leaves 2 behind. Wear and uid
    // are read before that piece is removed from its source.
    if (!EquipData()->GetEquippedItemData(eslot)) {
        const Stack stack = source.GetInventoryItem();
        EquipData()->EquipItem(eslot, stack->item_id, stack->durability, stack->uid);
        source.inventory->RemoveItemAt(source.slot, 1);
    } else {
        SwapWithEquipped(source, eslot);
    }
    Refresh(source.inventory);
    Refresh(EquipData());
}

void PlayerCharacterInventory::SwapWithEquipped(const InventorySlot& slot, EquipSlot eslot) {
    // A swap puts the worn item into the source slot, so that slot must hold exactly one piece:
    // with 3 there, the other 2 would have nowhere to go. The item coming in must itself be
    // equipment, whichever way the swap was asked for.
    if (CountAt(slot) != 1 || slot.GetItem()->type != ItemType::Equipment) return;
    // An `EquipSlot` cast to int is also the slot's index in the equipment inventory, which lets
    // the general swap work on it.
    SaveData::SwapInventoryItems(*slot.inventory, slot.slot, *EquipData(), static_cast<int>(eslot));
}

void PlayerCharacterInventory::UnequipItem(EquipSlot eslot) {
    const ItemData* item = EquipData()->GetEquippedItemData(eslot);
    if (const InventoryPtr inventory = GetValidInventory(item)) {
        // Asks for a stack with room for one more: with a maximum of 10 it passes 9, which matches
        // the test in `DoUnequipItem` that a stack must be below its maximum.
        UnequipItemTo(inventory, eslot,
                      inventory->GetFirstItemOrEmptySlot(item->id, item->inventory_max - 1));
    }
}

void PlayerCharacterInventory::UnequipItemTo(const InventoryPtr& inventory, EquipSlot eslot,
                                             int islot) {
    if (!IsOwner() || !inventory) return;
    actions.Trigger(ActionType::UnEquip, NetworkActionInventoryData{InventorySlot{inventory, islot},
                                                                    static_cast<int>(eslot)});
}

void PlayerCharacterInventory::DoUnequipItem(const NetworkActionInventoryData& sdata) {
    const InventorySlot target = sdata.GetInventorySlot(*character);
    const auto eslot = static_cast<EquipSlot>(sdata.quantity);
    const ItemData* worn = EquipData()->GetEquippedItemData(eslot);
    if (!target.inventory || !worn || !MayHold(*target.inventory, *worn)) return;

    const ItemData* there = target.GetItem();
    // The worn piece moves into an empty slot or onto a stack of its own kind that isn't full.
    // With a maximum of 1, a second such item counts as full and is swapped below. A target with
    // an unrelated item leaves everything as it was.
    if (CountAt(target) <= 0 || (there == worn && CountAt(target) < worn->inventory_max)) {
        // Taken before `UnequipItem` empties the slot, since the id, wear and uid are needed to
        // add the item to the target.
        const Stack stack = EquipData()->GetEquippedItem(eslot);
        EquipData()->UnequipItem(eslot);
        target.inventory->AddItemAt(stack->item_id, target.slot, 1, stack->durability, stack->uid);
    } else if (there && there->equip_slot == worn->equip_slot) {
        SwapWithEquipped(target, eslot);
    }
    Refresh(target.inventory);
    Refresh(EquipData());
}

void PlayerCharacterInventory::UseEquipItem(EquipSlot eslot) {
    if (!IsOwner() || !EquipData()->GetEquippedItemData(eslot)) return;
    actions.Trigger(ActionType::Use, NetworkActionInventoryData{
                                         InventorySlot{EquipData(), static_cast<int>(eslot)}});
}

// Only the device whose panel shows an inventory knows its limit, so the sender checks that.
void PlayerCharacterInventory::MoveItem(const InventorySlot& islot1, const InventorySlot& islot2) {
    if (!IsOwner() || !islot1.inventory || !islot2.inventory || !RespectsLimit(islot1, islot2))
        return;
    actions.Trigger(ActionType::MoveItem, NetworkActionInventoryMoveData{islot1, islot2});
}

void PlayerCharacterInventory::DoMoveItem(const NetworkActionInventoryMoveData& sdata) {
    const InventorySlot from = sdata.GetInventorySlot1(*character);
    const InventorySlot to = sdata.GetInventorySlot2(*character);
    if (!from.inventory || !to.inventory) return;

    if (IsEquipment(*to.inventory)) {
        // Goes out as a request of its own, which only the owner's device sends; on other peers
        // this call does nothing, and they follow when that action arrives. The item goes to the
        // slot of its own type, not to the one it was dragged onto.
        EquipItem(from.inventory, from.slot);
    } else if (IsEquipment(*from.inventory)) {
        // Also a new request from the owner alone. The source slot's index is the `EquipSlot`.
        UnequipItemTo(to.inventory, static_cast<EquipSlot>(from.slot), to.slot);
    } else if (from.GetItem() != to.GetItem()) {
        // An empty target has no item and so differs from the source, which makes a plain move a
        // swap with nothing.
        SwapItems(from.inventory, from.slot, to.inventory, to.slot);
    } else {
        CombineItems(from.inventory, from.slot, to.inventory, to.slot);
    }
}

bool PlayerCharacterInventory::Commit(const InventoryChange& change) {
    // True means that the bargain passed here and was sent, not that the other peers have carried
    // it out.
    if (!IsOwner() || !IsSpawned() || !change.CanApply(*character)) return false;
    actions.Trigger(ActionType::Commit, change);
    return true;
}

void PlayerCharacterInventory::DoCommit(const InventoryChange& change) {
    // Checked again in full against this peer's own state. `Apply` can't stop halfway and undo, so
    // this test is what makes the bargain all or nothing.
    if (change.CanApply(*character)) change.Apply(*character);
}

}  // namespace Thistlewake
