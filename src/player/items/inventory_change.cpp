/*
 * Collects what a bargain spends and gains as plain entries, then checks and carries them out
 * against one player's inventories. The builder methods only record; nothing changes hands until
 * `Apply`. Entries name containers by uid and items by id, so that each peer can look them up in
 * its own copy of the world. `CanApply` must have passed on the same state just before `Apply`,
 * which looks up items without testing them again. Spending comes before gaining, so the room that
 * it frees can take the gains.
 */
#include "player/items/inventory_change.h"

#include <algorithm>
#include <limits>

#include "core/data/item_data.h"
#include "core/save/player_character_data.h"
#include "core/save/unique_id.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"

namespace Thistlewake {
namespace {

// Far above any real bargain. They bound the work that a peer can ask for.
constexpr size_t kMostEntries = 128;
// Together with `kMostEntries` this keeps the sum in `CanSpend` far inside an int: 128 entries of
// 9999 come to 1,279,872.
constexpr int kMostOfOneEntry = 9999;

/// Fills the container's slots up to `last_slot`; false when they have no room.
bool PutInto(InventoryData& container, int last_slot, const ItemData& item, int quantity) {
    // Only the device that shows a container knows how many slots it has.
    const int size = container.size;
    // Borrows the sender's slot count for the one call to `AddItem`: a last slot of 7 gives a size
    // of 8. The local size has to come back whether or not the item went in, so the result is
    // judged only after that.
    container.size = last_slot + 1;
    const int slot =
        container.AddItem(item.id, quantity, item.durability, UniqueID::GenerateUniqueID());
    container.size = size;
    return slot != InventoryData::kNoSlot;
}

// The result slot lies one past the sender's last: for a container of 4 slots, `last_slot` is 3
// and the result goes into slot 4. Anything already there refuses it, even the same item, since
// results don't stack.
bool PutPast(InventoryData& container, int last_slot, const ItemData& item, int quantity) {
    if (container.HasItemIn(last_slot + 1)) return false;
    container.AddItemAt(item.id, last_slot + 1, quantity, item.durability,
                        UniqueID::GenerateUniqueID());
    return true;
}

}  // namespace

InventoryChange& InventoryChange::Spend(const ItemData& item, int quantity) {
    spent.push_back({{}, item.id, quantity});
    return *this;
}

InventoryChange& InventoryChange::SpendAt(const InventorySlot& slot, int quantity) {
    const auto stack = slot.GetInventoryItem();
    // The item id is fixed now, on the sender. `CanSpend` compares it with what the slot holds on
    // the peer that checks, so a slot whose content has changed in the meantime refuses the whole
    // bargain.
    spent.push_back({slot, stack ? stack->item_id : "", quantity});
    return *this;
}

InventoryChange& InventoryChange::Gain(const ItemData& item, int quantity) {
    gained.push_back({{}, item.id, quantity});
    return *this;
}

InventoryChange& InventoryChange::GainInto(const InventoryData& container, const ItemData& item,
                                           int quantity) {
    Gain(item, quantity);
    // Refers to the entry that `Gain` has just pushed. Another push could move the vector's
    // entries and leave the reference dangling.
    SlotAddress& place = gained.back().place;
    place.type = container.type;
    place.uid = container.uid;
    place.slot = container.size - 1;
    return *this;
}

InventoryChange& InventoryChange::GainAsResult(const InventoryData& container,
                                               const ItemData& item) {
    GainInto(container, item);
    gained.back().is_result = true;
    return *this;
}

InventoryChange& InventoryChange::AddGold(int amount) {
    gold += amount;
    return *this;
}

bool InventoryChange::Entry::IsValid(const PlayerCharacter& player) const {
    return quantity > 0 && quantity <= kMostOfOneEntry && ItemData::Get(item_id) &&
           (IsCarried() || place.GetInventorySlot(player).inventory);
}

// Adds up all entries that draw on the same stock, this one included, because each could pass
// alone while the sum can't be paid. With 7 thistles carried, two entries of 5 need 10 and both
// fail.
bool InventoryChange::CanSpend(const Entry& entry, const PlayerCharacter& player) const {
    const std::vector<InventoryPtr> carried = player.Inventory().GetCarried();
    const auto draws_on_the_same = [&](const Entry& other) {
        if (other.item_id != entry.item_id) return false;
        if (!entry.IsCarried())
            return other.place.uid == entry.place.uid && other.place.slot == entry.place.slot;
        // A named slot in a carried inventory uses up the same stock, so it counts towards what is
        // needed from anywhere. The reverse isn't needed, as `Apply` serves the named slots first.
        return other.IsCarried() ||
               std::ranges::count(carried, other.place.uid, &InventoryData::uid) > 0;
    };
    int needed = 0;
    for (const Entry& other : spent) needed += draws_on_the_same(other) ? other.quantity : 0;

    if (entry.IsCarried()) return player.Inventory().HasItem(ItemData::Get(entry.item_id), needed);
    const auto stack = entry.place.GetInventorySlot(player).GetInventoryItem();
    return stack && stack->item_id == entry.item_id && stack->quantity >= needed;
}

bool InventoryChange::CanApply(const PlayerCharacter& player) const {
    // Widened first, since the sum of two ints can overflow before it is compared.
    const int64_t gold_after = int64_t{player.GetSData()->gold} + gold;
    // Only a price can fail for lack of gold: 15 gold less 20 is refused, while a player at -5 may
    // still gain 3.
    if ((gold < 0 && gold_after < 0) || gold_after > std::numeric_limits<int>::max()) return false;
    if (spent.size() + gained.size() > kMostEntries) return false;

    const auto is_valid = [&](const Entry& entry) { return entry.IsValid(player); };
    const auto can_spend = [&](const Entry& entry) { return CanSpend(entry, player); };
    const auto into_equipment = [&](const Entry& entry) {
        return entry.place.uid == player.EquipData()->uid;
    };
    // The order matters: `CanSpend` adds up quantities and looks items up, so every entry has to
    // be in range and known before it runs.
    return std::ranges::all_of(spent, is_valid) && std::ranges::all_of(gained, is_valid) &&
           std::ranges::all_of(spent, can_spend) && std::ranges::none_of(gained, into_equipment);
}

void InventoryChange::Apply(PlayerCharacter& player) const {
    PlayerCharacterInventory& inventory = player.Inventory();

    // The named slots first, or spending from anywhere could empty one of them.
    for (const Entry& entry : spent) {
        const InventorySlot slot = entry.place.GetInventorySlot(player);
        // Carried entries name no place and are left to the next loop.
        if (!slot.inventory) continue;
        slot.inventory->RemoveItemAt(slot.slot, entry.quantity);
        inventory.Refresh(slot.inventory);
    }
    for (const Entry& entry : spent) {
        if (entry.IsCarried()) inventory.UseItem(ItemData::Get(entry.item_id), entry.quantity);
    }

    for (const Entry& entry : gained) {
        const ItemData& item = *ItemData::Get(entry.item_id);
        const InventorySlot last = entry.place.GetInventorySlot(player);
        const auto put = entry.is_result ? PutPast : PutInto;
        // A gain without a container, or one that its container refuses, falls through to the
        // player, so a gain is not lost for want of room there.
        if (last.inventory && put(*last.inventory, last.slot, item, entry.quantity)) {
            inventory.Refresh(last.inventory);
        } else {
            inventory.GainItem(&item, entry.quantity);
        }
    }
    player.GetSData()->gold += gold;
}

std::shared_ptr<InventoryItemData> InventoryChange::GetSpentStack(
    const PlayerCharacter& player) const {
    for (const Entry& entry : spent) {
        // Reads the slot as it is now, so this has to be called before `Apply` takes the stack
        // away. The search ends at the first named inventory, even if its slot turns out to be
        // empty.
        const InventorySlot slot = entry.place.GetInventorySlot(player);
        if (slot.inventory) return slot.GetInventoryItem();
    }
    return nullptr;
}

}  // namespace Thistlewake
