/*
 * Moves items into, out of and between the inventories a player carries, which are looked up by
 * type and id when needed. A change typically picks an inventory, alters it, hands back any
 * container item and then calls Refresh. On the server Refresh queues the inventory, OnLateFrame
 * sends what is queued, and OnRefreshData writes it over the receiver's copy. Counts and uses walk
 * GetCarried, so its order also decides which inventory is drained first. OnSpawn sets the sizes
 * and the starting items that the other methods build on.
 */
#include "player/items/player_character_inventory.h"

#include <algorithm>
#include <utility>

#include "core/action_types.h"
#include "core/data/bonus_effect_data.h"
#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "core/the_game.h"
#include "player/player_character.h"
#include "player/survival/player_character_attribute.h"
#include "world/effects/item_take_fx.h"
#include "world/equipment/equip_item.h"
#include "world/objects/item.h"
#include "world/objects/selectable.h"
#include "world/stations/containers.h"

namespace Thistlewake {
namespace {

constexpr int kEquipmentSize = 99;
/// A container's panel closes at 1.2 times its use range, and takes a moment to fade.
constexpr float kContainerReach = 2;

// Adds the items with the durability a new one has and one fresh uid for the whole quantity.
// Returns the slot used, or kNoSlot when nothing could be placed.
int AddNew(InventoryData& inventory, const ItemData& item, int quantity) {
    return inventory.AddItem(item.id, quantity, item.durability, UniqueID::GenerateUniqueID());
}

}  // namespace

REGISTER_TYPE(PlayerCharacterInventory);

void PlayerCharacterInventory::Describe(engine::Fields& fields) {
    fields("inventory_size", inventory_size);
    fields("starting_items", starting_items);
}

void PlayerCharacterInventory::OnCreate() {
    SNetworkBehaviour::OnCreate();
    character = Require<PlayerCharacter>();
    for (EquipAttach* attach : Object().FindAllInChildren<EquipAttach>()) {
        equip_attachments.emplace_back(attach);
    }
}

void PlayerCharacterInventory::OnSpawn() {
    RegisterRequests();
    // Each message carries a whole item list that replaces the one before, so an older list
    // arriving late would undo newer changes. Fragments allow a list that is too long for one
    // packet.
    actions.RegisterRefresh(RefreshType::Inventory, &OnRefreshData,
                            engine::DeliveryMode::ReliableFragmentedSequenced);

    // Here, before any panel can look at the inventory and thereby make it.
    const bool is_newcomer = !SaveData::Get()->HasInventory(character->player_id);
    // Set on every spawn, not just for newcomers, so a saved inventory also takes the size
    // configured now.
    GetInventoryData()->size = inventory_size;
    EquipData()->size = kEquipmentSize;
    if (is_newcomer) AddStartingItems(*GetInventoryData());
}

void PlayerCharacterInventory::AddStartingItems(InventoryData& pockets) const {
    // Set here as well because a template's component can call this without having gone through
    // OnSpawn.
    pockets.size = inventory_size;
    for (const ItemData* item : starting_items) AddNew(pockets, *item, 1);
}

void PlayerCharacterInventory::OnDespawn() {
    actions.Clear();
}

void PlayerCharacterInventory::OnFrame() {
    if (IsSpawned() && TheGame::IsValid()) UpdateEquippedModels();
}

void PlayerCharacterInventory::OnPlayerStoreItem(const PlayerCharacter&, const ItemData& item,
                                                 Fridge& fridge) {
    fridge.StoreItem(item);
}

void PlayerCharacterInventory::OnPlayerRemoveItem(const PlayerCharacter&, const ItemData& item,
                                                  Fridge& fridge) {
    fridge.RemoveItem(item);
}

// Not at once: the server passes a client's act on only after it has carried it out, and the other
// clients would then do the act again on an inventory that already shows it.
void PlayerCharacterInventory::Refresh(const InventoryPtr& inventory) {
    // Compares pointers, so an inventory changed three times in one frame is queued and sent once.
    // On a client this does nothing.
    if (IsServer() && inventory && std::ranges::count(unsent, inventory) == 0)
        unsent.push_back(inventory);
}

void PlayerCharacterInventory::OnLateFrame() {
    // The queue is emptied before the loop starts, so a Refresh made during sending goes into the
    // new queue and cannot disturb this iteration.
    for (const InventoryPtr& inventory : std::exchange(unsent, {})) {
        actions.Refresh(RefreshType::Inventory, inventory);
    }
}

void PlayerCharacterInventory::OnRefreshData(const InventoryData& received) {
    const InventoryPtr held = InventoryData::Get(received.type, received.uid);
    // An inventory this peer does not have is skipped, since there is nothing to update in place.
    if (!held) return;
    // In place, because panels and running acts hold on to it.
    held->type = received.type;
    held->items = received.items;
    // Has to follow the assignment, so that it works on the received items and not on the old
    // ones.
    held->FixData();
    // The size of a container comes from the panel that shows it, which the host may never open.
    if (held->type == InventoryType::Inventory) held->size = received.size;
}

InventoryPtr PlayerCharacterInventory::GetInventoryData() const {
    return InventoryData::Get(InventoryType::Inventory, character->player_id);
}

InventoryPtr PlayerCharacterInventory::EquipData() const {
    return InventoryData::Get(InventoryType::Equipment, character->player_id);
}

// A bag's contents are stored under the uid of the bag item, so they stay with that bag when it is
// taken off. With bags of size 10 and 20 equipped, only the contents of the larger count as
// carried. The size is set again from the item data on each call.
InventoryPtr PlayerCharacterInventory::BagData() const {
    const Stack bag = GetBestEquippedBag();
    if (!bag) return nullptr;
    InventoryPtr inventory = InventoryData::Get(InventoryType::Bag, bag->uid);
    inventory->size = bag->GetItem()->bag_size;
    return inventory;
}

// The order matters to callers: UseItem empties the main inventory first, then the equipment, then
// the bag. Equipment is included, so a worn item can be counted and used up too.
std::vector<InventoryPtr> PlayerCharacterInventory::GetCarried() const {
    std::vector<InventoryPtr> carried = {GetInventoryData(), EquipData()};
    if (InventoryPtr bag = BagData()) carried.push_back(std::move(bag));
    return carried;
}

// Turns a type and uid into an inventory this player may act on, or null. The player's own
// inventories match by uid alone, whatever type was passed.
InventoryPtr PlayerCharacterInventory::FindUsableInventory(InventoryType type,
                                                           const std::string& uid) const {
    if (uid.empty()) return nullptr;
    for (const InventoryPtr& carried : GetCarried()) {
        if (carried->uid == uid) return carried;
    }
    // The saved type wins over the one passed in. Another player's main inventory asked for as
    // Storage is thus seen as Inventory and refused below.
    if (const InventoryPtr known = SaveData::Get()->GetInventory(uid)) type = known->type;

    // A synthesis grid goes by the id of the item that opens it.
    if (type == InventoryType::Synthesis)
        return ItemData::Get(uid) ? InventoryData::Get(type, uid) : nullptr;
    if (type != InventoryType::Storage && type != InventoryType::Fridge) return nullptr;

    const Selectable* container = Selectable::GetByUID(uid);
    if (!container) return nullptr;
    // With a use range of 3, a container can be used from up to 6 away. That leaves room for a
    // panel that is still closing as the player walks off.
    const float reach = container->GetUseRange(*character) * kContainerReach;
    return character->IsInReach(container->Position(), reach) ? InventoryData::Get(type, uid)
                                                              : nullptr;
}

// Prefers the main inventory and turns to the bag only when the main one cannot take the whole
// quantity; a quantity is not split between them. An item that is itself a bag goes to the main
// inventory. The result is a choice, not a promise of room, so callers must still test whether the
// item fits.
InventoryPtr PlayerCharacterInventory::ChooseInventoryFor(const ItemData& item,
                                                          int quantity) const {
    InventoryPtr main = GetInventoryData();
    InventoryPtr bag = BagData();
    return bag && !item.IsBag() && !main->CanTakeItem(item.id, quantity) ? bag : main;
}

void PlayerCharacterInventory::GainItem(const ItemData* item, int quantity) {
    GainItem(item, quantity, Position());
}

void PlayerCharacterInventory::GainItem(const ItemData* item, int quantity,
                                        engine::Vec3 source_pos) {
    if (item) GainItem(ChooseInventoryFor(*item, quantity), item, quantity, source_pos);
}

void PlayerCharacterInventory::GainItem(const InventoryPtr& inventory, const ItemData* item,
                                        int quantity) {
    GainItem(inventory, item, quantity, Position());
}

// All or nothing: if 5 are gained and the inventory cannot take 5, all 5 are created on the ground
// and the inventory stays as it was. The other overloads end up here.
void PlayerCharacterInventory::GainItem(const InventoryPtr& inventory, const ItemData* item,
                                        int quantity, engine::Vec3 source_pos) {
    if (!inventory || !item || quantity <= 0) return;
    const bool is_equipment = inventory->type == InventoryType::Equipment;
    // An equipment slot takes exactly one item, and only while it is empty. A quantity of 2 is
    // dropped even if the slot is free.
    const bool fits = is_equipment ? quantity == 1 && IsEquipSlot(item->equip_slot) &&
                                         !inventory->HasEquippedItem(item->equip_slot)
                                   : inventory->CanTakeItem(item->id, quantity);
    if (!fits) {
        Item::Create(item, Position(), quantity);
        return;
    }

    // The take effect needs to know where the item landed: the equip slot's number for equipment,
    // otherwise the slot that AddNew reports.
    int slot = static_cast<int>(item->equip_slot);
    if (is_equipment) {
        inventory->EquipItem(item->equip_slot, item->id, item->durability,
                             UniqueID::GenerateUniqueID());
    } else {
        slot = AddNew(*inventory, *item, quantity);
    }
    if (character->IsSelf()) ItemTakeFX::DoTakeFX(source_pos, item, inventory->type, slot);
    Refresh(inventory);
}

// Gives back what the used items came in, one container for each. It goes to the inventory the
// items came from; if that is the equipment or has no room, GainItem finds another place or drops
// it. Callers refresh the inventory themselves afterwards.
void PlayerCharacterInventory::LeaveContainers(const InventoryPtr& inventory, const ItemData& item,
                                               int quantity) {
    const ItemData* container = item.container_data;
    if (!container) return;
    const bool stays = inventory->type != InventoryType::Equipment &&
                       AddNew(*inventory, *container, quantity) != InventoryData::kNoSlot;
    if (!stays) GainItem(container, quantity);
}

void PlayerCharacterInventory::EatItem(const InventoryPtr& inventory, int slot, int quantity) {
    const ItemData* food = inventory ? inventory->GetItem(slot) : nullptr;
    if (!food || food->type != ItemType::Consumable) return;
    // Asking for 5 from a stack of 3 eats 3, and the effects below are scaled by that 3.
    quantity = std::min(quantity, inventory->GetInventoryItem(slot)->quantity);
    if (quantity <= 0) return;

    // Removal comes before the containers, so that the slot freed by the last unit can take what
    // it leaves behind.
    inventory->RemoveItemAt(slot, quantity);
    LeaveContainers(inventory, *food, quantity);
    character->StopSleep();

    PlayerCharacterAttribute& attributes = character->Attributes();
    const auto feed = [&](AttributeType type, int value) {
        // Each unit eaten counts in full: eat_hunger 10 with quantity 3 adds 30. The factors are
        // converted first, so the product cannot overflow an int.
        attributes.AddAttribute(type, static_cast<float>(value) * static_cast<float>(quantity));
    };
    feed(AttributeType::Health, food->eat_hp);
    feed(AttributeType::Hunger, food->eat_hunger);
    feed(AttributeType::Thirst, food->eat_thirst);
    feed(AttributeType::Happiness, food->eat_happiness);
    for (const BonusEffectData* bonus : food->eat_bonus) {
        // Given once per call, whatever the quantity, unlike the attribute values above.
        character->GetSData()->AddTimedBonus(bonus->type, bonus->value, food->eat_bonus_duration);
    }

    Refresh(inventory);
    attributes.RefreshAttributes();
}

// Spreads the quantity over the carried inventories. For 5 wanted with 2 in the main inventory,
// none equipped and 4 in the bag, the shares are 2, 0 and 3. An empty share is ignored by the
// overload below, and a shortfall is not reported.
void PlayerCharacterInventory::UseItem(const ItemData* item, int quantity) {
    if (!item) return;
    for (const InventoryPtr& inventory : GetCarried()) {
        const int share = std::min(quantity, inventory->CountItem(item->id));
        UseItem(inventory, item, share);
        quantity -= share;
    }
}

void PlayerCharacterInventory::UseItem(const InventoryPtr& inventory, const ItemData* item,
                                       int quantity) {
    if (!inventory || !item) return;
    quantity = std::min(quantity, inventory->CountItem(item->id));
    if (quantity <= 0) return;
    inventory->RemoveItem(item->id, quantity);
    LeaveContainers(inventory, *item, quantity);
    Refresh(inventory);
}

void PlayerCharacterInventory::UseItemInGroup(const GroupData* group, int quantity) {
    for (const InventoryPtr& inventory : GetCarried()) {
        const int share = std::min(quantity, inventory->CountItemInGroup(group));
        UseItemInGroup(inventory, group, share);
        quantity -= share;
    }
}

// Works in two passes, because UseItem removes entries from the very map that the first loop
// walks. Stacks of the same item are added up: for 8 wanted from stacks of 3 A, 4 B and 2 A, the
// shares are 4 A and 4 B.
void PlayerCharacterInventory::UseItemInGroup(const InventoryPtr& inventory, const GroupData* group,
                                              int quantity) {
    if (!inventory || !group) return;
    engine::OrderedMap<const ItemData*, int> shares;
    for (const auto& [slot, stack] : inventory->items) {
        const ItemData* item = stack->GetItem();
        const int share = std::min(quantity, stack->quantity);
        if (!item || !item->HasGroup(group) || share <= 0) continue;
        shares[item] += share;
        quantity -= share;
    }
    for (const auto& [item, share] : shares) UseItem(inventory, item, share);
}

void PlayerCharacterInventory::UpdateAllEquippedItemsDurability(bool weapon, float value) {
    const InventoryPtr equipment = EquipData();
    for (const auto& [slot, stack] : equipment->items) {
        const ItemData* item = stack->GetItem();
        if (item && item->IsWeapon() == weapon &&
            item->durability_type == DurabilityType::UsageCount) {
            // The value is added, so wear is passed as a negative number. Items whose durability
            // is not counted in uses are left alone.
            stack->durability += value;
        }
    }
}

// Neither inventory may be null. They may be the same one, in which case Refresh queues it once.
void PlayerCharacterInventory::SwapItems(const InventoryPtr& first, int slot1,
                                         const InventoryPtr& second, int slot2) {
    SaveData::SwapInventoryItems(*first, slot1, *second, slot2);
    Refresh(first);
    Refresh(second);
}

void PlayerCharacterInventory::CombineItems(const InventoryPtr& first, int slot1,
                                            const InventoryPtr& second, int slot2) {
    const Stack from = first->GetInventoryItem(slot1);
    const Stack onto = second->GetInventoryItem(slot2);
    const ItemData* item = from ? from->GetItem() : nullptr;
    // A stack is not merged with itself, and the sum is taken in 64 bits so that two large stacks
    // cannot wrap past the limit. With inventory_max 20, 12 and 8 combine, while 12 and 9 both
    // stay as they are.
    if (item && onto && from != onto &&
        int64_t{from->quantity} + onto->quantity <= item->inventory_max) {
        SaveData::CombineInventoryItems(*first, slot1, *second, slot2);
    }
    // Refreshed even when nothing was combined, so that clients end up with the server's state
    // either way.
    Refresh(first);
    Refresh(second);
}

// The sum is capped instead of wrapping, since a negative total would make HasItem deny items that
// are there.
int PlayerCharacterInventory::CountItem(const ItemData* item) const {
    if (!item) return 0;
    int count = 0;
    for (const InventoryPtr& inventory : GetCarried())
        count = SaturatedSum(count, inventory->CountItem(item->id));
    return count;
}

int PlayerCharacterInventory::CountItemInGroup(const GroupData* group) const {
    int count = 0;
    for (const InventoryPtr& inventory : GetCarried())
        count = SaturatedSum(count, inventory->CountItemInGroup(group));
    return count;
}

bool PlayerCharacterInventory::HasItemInGroup(const GroupData* group, int quantity) const {
    return CountItemInGroup(group) >= quantity;
}

bool PlayerCharacterInventory::RemoveItem(const ItemData* item, int quantity) const {
    // HasItem alone would grant a quantity of 0 to a player who has nothing, because 0 >= 0.
    return quantity >= 1 && HasItem(item, quantity);
}

// Looks at the main inventory and the bag; a free equipment slot does not count.
bool PlayerCharacterInventory::HasEmptySlot() const {
    const InventoryPtr bag = BagData();
    return GetInventoryData()->HasEmptySlot() || (bag && bag->HasEmptySlot());
}

PlayerCharacterInventory::Stack PlayerCharacterInventory::GetFirstItemInGroup(
    const GroupData* group) const {
    for (const InventoryPtr& inventory : GetCarried()) {
        if (Stack stack = inventory->GetFirstItemInGroup(group)) return stack;
    }
    return nullptr;
}

bool PlayerCharacterInventory::CanTakeItem(const ItemData* item, int quantity) const {
    return GetValidInventory(item, quantity) != nullptr;
}

// Unlike ChooseInventoryFor, tests the chosen inventory and returns null if it cannot take the
// whole quantity.
InventoryPtr PlayerCharacterInventory::GetValidInventory(const ItemData* item, int quantity) const {
    if (!item) return nullptr;
    InventoryPtr inventory = ChooseInventoryFor(*item, quantity);
    return inventory->CanTakeItem(item->id, quantity) ? inventory : nullptr;
}

PlayerCharacterInventory::Stack PlayerCharacterInventory::GetBestEquippedBag() const {
    const std::vector<Stack> bags = GetAllEquippedBags();
    // Taking the maximum of an empty range is undefined, so this test must come first. Among bags
    // of equal size the first one wins.
    if (bags.empty()) return nullptr;
    return std::ranges::max(bags, {}, [](const Stack& bag) { return bag->GetItem()->bag_size; });
}

std::vector<PlayerCharacterInventory::Stack> PlayerCharacterInventory::GetAllEquippedBags() const {
    std::vector<Stack> bags;
    const InventoryPtr equipment = EquipData();
    for (const auto& [slot, stack] : equipment->items) {
        const ItemData* item = stack->GetItem();
        // A bag without a uid is left out, as its contents could not be looked up. The item test
        // also lets callers use GetItem on the results without checking it.
        if (item && item->IsBag() && !stack->uid.empty()) bags.push_back(stack);
    }
    return bags;
}

PlayerCharacter& PlayerCharacterInventory::GetCharacter() const {
    return *character;
}

}  // namespace Thistlewake
