/*
 * Keeps stacks of items by slot number and searches, counts, adds, removes and ages them. AddItem
 * picks a slot through FindRoomFor and leaves the merging to AddItemAt, while RemoveItem plans its
 * takings and hands them to RemoveItemAt; both paths end in SetInventoryItem. Equipment uses the
 * same map, with EquipSlot values as the slots. The loops dereference stacks without a null check,
 * so FixData has to run on data read from a peer before anything else uses it.
 */
#include "core/save/inventory_data.h"

#include <algorithm>
#include <vector>

#include "core/data/item_data.h"
#include "core/save/sane_numbers.h"
#include "core/save/save_data.h"
#include "core/save/unique_id.h"
#include "net/dictionary_encoding.h"

namespace Thistlewake {
namespace {

/// How many fit in a slot of an item that the game does not know.
constexpr int kUnknownItemMax = 999;

using Stacks = RecordMap<InventoryItemData, int>;

std::shared_ptr<InventoryItemData> MakeStack(const std::string& item_id, int quantity,
                                             float durability, const std::string& uid) {
    return std::make_shared<InventoryItemData>(
        InventoryItemData{item_id, quantity, durability, uid});
}

// Takes the first match in the map's own order. It looks at neither quantity nor size, so a
// predicate that cares about them must test them itself.
template <class Predicate>
int FindSlot(const Stacks& items, Predicate matches) {
    for (const auto& [slot, stack] : items) {
        if (matches(*stack)) return slot;
    }
    return InventoryData::kNoSlot;
}

template <class Predicate>
int Count(const Stacks& items, Predicate matches) {
    int count = 0;
    for (const auto& [slot, stack] : items) {
        if (matches(*stack)) count = SaturatedSum(count, stack->quantity);
    }
    return count;
}

// A stack whose id names no item belongs to no group.
bool IsInGroup(const InventoryItemData& stack, const GroupData* group) {
    const ItemData* item = stack.GetItem();
    return item && item->HasGroup(group);
}

bool IsWeapon(const InventoryItemData& stack) {
    const ItemData* item = stack.GetItem();
    return item && item->IsWeapon();
}

// Spoilage goes on in any container, while UsageTime runs only in equipment: a lit torch kind of
// item would age when worn but not in a chest. Items of other durability types do not age with
// time.
bool AgesIn(const ItemData& item, InventoryType place) {
    return item.durability_type == DurabilityType::Spoilage ||
           (item.durability_type == DurabilityType::UsageTime && place == InventoryType::Equipment);
}

}  // namespace

const ItemData* InventoryItemData::GetItem() const {
    return ItemData::Get(item_id);
}

void InventoryItemData::Describe(engine::Fields& fields) {
    fields("item_id", item_id);
    fields("quantity", quantity);
    fields("durability", durability);
    fields("uid", uid);
}

std::shared_ptr<InventoryData> InventoryData::Get(InventoryType type, const std::string& uid) {
    return SaveData::Get()->GetInventory(type, uid);
}

std::shared_ptr<InventoryData> InventoryData::Get(InventoryType type, int player_id) {
    return SaveData::Get()->GetInventory(type, player_id);
}

bool InventoryData::Exists(const std::string& uid) {
    return SaveData::Get()->HasInventory(uid);
}

std::shared_ptr<InventoryItemData> InventoryData::GetInventoryItem(int slot) const {
    return items.Get(slot);
}

const ItemData* InventoryData::GetItem(int slot) const {
    const auto stack = GetInventoryItem(slot);
    return stack ? stack->GetItem() : nullptr;
}

// A stack with quantity 0 may still sit in the map; it counts as empty here, so its slot can be
// filled again.
bool InventoryData::HasItemIn(int slot) const {
    const auto stack = GetInventoryItem(slot);
    return stack && stack->quantity > 0;
}

bool InventoryData::IsItemIn(const std::string& item_id, int slot) const {
    return HasItemIn(slot) && GetInventoryItem(slot)->item_id == item_id;
}

// Goes by slot number from 0, so a gap left by a removed stack is filled before the slots after
// it.
int InventoryData::GetFirstEmptySlot() const {
    for (int slot = 0; slot < size; ++slot) {
        if (!HasItemIn(slot)) return slot;
    }
    return kNoSlot;
}

int InventoryData::GetFirstItemSlot(const std::string& item_id) const {
    return FindSlot(items, [&](const auto& stack) { return stack.item_id == item_id; });
}

int InventoryData::GetFirstItemOrEmptySlot(const std::string& item_id, int slot_max) const {
    const int slot = FindSlot(items, [&](const auto& stack) {
        return stack.item_id == item_id && stack.quantity <= slot_max;
    });
    return slot != kNoSlot ? slot : GetFirstEmptySlot();
}

int InventoryData::CountItem(const std::string& item_id) const {
    return Count(items, [&](const auto& stack) { return stack.item_id == item_id; });
}

bool InventoryData::HasItem(const std::string& item_id, int quantity) const {
    return CountItem(item_id) >= quantity;
}

int InventoryData::CountItemInGroup(const GroupData* group) const {
    return Count(items, [&](const auto& stack) { return IsInGroup(stack, group); });
}

bool InventoryData::HasItemInGroup(const GroupData* group, int quantity) const {
    return CountItemInGroup(group) >= quantity;
}

std::shared_ptr<InventoryItemData> InventoryData::GetFirstItemInGroup(
    const GroupData* group) const {
    for (const auto& [slot, stack] : items) {
        if (stack->quantity > 0 && IsInGroup(*stack, group)) return stack;
    }
    return nullptr;
}

// Turns the quantity into the most that a stack may already hold. With a maximum of 20 and 5 to
// add, the limit is 15: a stack of 15 is joined, one of 16 is passed over.
int InventoryData::FindRoomFor(const std::string& item_id, int quantity) const {
    const ItemData* item = ItemData::Get(item_id);
    const int max = item ? item->inventory_max : kUnknownItemMax;
    // Widened before the minus sign, since the negative of the smallest int does not fit in an
    // int.
    return GetFirstItemOrEmptySlot(item_id, SaturatedSum(max, -int64_t{quantity}));
}

bool InventoryData::CanTakeItem(const std::string& item_id, int quantity) const {
    return FindRoomFor(item_id, quantity) != kNoSlot;
}

int InventoryData::AddItem(const std::string& item_id, int quantity, float durability,
                           const std::string& item_uid) {
    if (item_id.empty() || quantity <= 0) return kNoSlot;
    const int slot = FindRoomFor(item_id, quantity);
    // Without room the slot is kNoSlot, and AddItemAt ignores negative slots, so nothing is stored
    // and the caller gets kNoSlot.
    AddItemAt(item_id, slot, quantity, durability, item_uid);
    return slot;
}

void InventoryData::AddItemAt(const std::string& item_id, int slot, int quantity, float durability,
                              const std::string& item_uid) {
    if (item_id.empty() || quantity <= 0 || slot < 0) return;
    if (HasItemIn(slot)) {
        const auto old = GetInventoryItem(slot);
        // A different item in the slot stays as it is, and the call does nothing.
        if (old->item_id != item_id) return;
        // Computed before quantity is overwritten, since the mean is weighted by both old amounts.
        // Adding 2 at durability 10 to 6 at durability 2 gives 20 + 12 = 32, and 32 / 8 leaves a
        // stack of 8 at durability 4.
        const float total_durability = quantity * durability + old->quantity * old->durability;
        quantity = SaturatedSum(quantity, old->quantity);
        durability = total_durability / quantity;
    }
    SetInventoryItem(slot, MakeStack(item_id, quantity, durability, item_uid));
}

// Taking more than there is empties the slot: 3 minus 5 leaves -2, which stores null. What remains
// of a stack keeps its durability and uid.
void InventoryData::RemoveItemAt(int slot, int quantity) {
    if (slot < 0 || quantity < 0 || !HasItemIn(slot)) return;
    const auto old = GetInventoryItem(slot);
    const int left = old->quantity - quantity;
    SetInventoryItem(slot,
                     left > 0 ? MakeStack(old->item_id, left, old->durability, old->uid) : nullptr);
}

void InventoryData::RemoveItem(const std::string& item_id, int quantity) {
    if (item_id.empty()) return;
    // The takings are collected first, because RemoveItemAt changes the map that the loop walks
    // over. To remove 7 from stacks of 5 and 4, the list holds 5 and 2, and the second stack keeps
    // 2.
    std::vector<std::pair<int, int>> takings;
    for (const auto& [slot, stack] : items) {
        if (quantity <= 0) break;
        if (stack->item_id != item_id || stack->quantity <= 0) continue;
        const int taken = std::min(stack->quantity, quantity);
        takings.emplace_back(slot, taken);
        quantity -= taken;
    }
    for (const auto& [slot, taken] : takings) RemoveItemAt(slot, taken);
}

void InventoryData::SetInventoryItem(int slot, std::shared_ptr<InventoryItemData> stack) {
    if (stack) {
        items[slot] = std::move(stack);
    } else {
        items.Remove(slot);
    }
}

void InventoryData::SwapItemSlots(int slot1, int slot2) {
    // Holding the first stack keeps it alive while its slot is overwritten. An empty slot travels
    // as null, so swapping with one is a plain move.
    const auto first = GetInventoryItem(slot1);
    SetInventoryItem(slot1, GetInventoryItem(slot2));
    SetInventoryItem(slot2, first);
}

// Changes the stack in place, unlike adding or removing, so whoever holds this stack sees the new
// value. Running out has no effect until UpdateAllDurability next runs.
void InventoryData::AddItemDurability(int slot, float value) {
    if (const auto stack = GetInventoryItem(slot)) stack->durability += value;
}

// Replaces whatever the slot held without handing it back; a caller that wants the old item must
// fetch it first.
void InventoryData::EquipItem(EquipSlot equip_slot, const std::string& item_id, float durability,
                              const std::string& item_uid) {
    SetInventoryItem(static_cast<int>(equip_slot), MakeStack(item_id, 1, durability, item_uid));
}

void InventoryData::UnequipItem(EquipSlot equip_slot) {
    items.Remove(static_cast<int>(equip_slot));
}

bool InventoryData::HasEquippedItem(EquipSlot equip_slot) const {
    return GetEquippedItem(equip_slot) != nullptr;
}

std::shared_ptr<InventoryItemData> InventoryData::GetEquippedItem(EquipSlot equip_slot) const {
    return GetInventoryItem(static_cast<int>(equip_slot));
}

const ItemData* InventoryData::GetEquippedItemData(EquipSlot equip_slot) const {
    return GetItem(static_cast<int>(equip_slot));
}

// With no weapon the search gives kNoSlot, a key under which no stack is expected, so the lookup
// comes back null.
std::shared_ptr<InventoryItemData> InventoryData::GetEquippedWeapon() const {
    return GetInventoryItem(FindSlot(items, IsWeapon));
}

EquipSlot InventoryData::GetEquippedWeaponSlot() const {
    const int slot = FindSlot(items, IsWeapon);
    return slot != kNoSlot ? static_cast<EquipSlot>(slot) : EquipSlot::None;
}

const ItemData* InventoryData::GetEquippedWeaponData() const {
    return GetItem(FindSlot(items, IsWeapon));
}

void InventoryData::UpdateAllDurability(float game_hours) {
    std::vector<int> expired;
    for (const auto& [slot, stack] : items) {
        const ItemData* item = stack->GetItem();
        if (!item) continue;
        if (AgesIn(*item, type)) stack->durability -= game_hours;
        // Tests every stack with durability, not just those that aged now, so one worn down by
        // AddItemDurability is caught too. A stack with 3 hours left expires after 4, at -1.
        if (item->HasDurability() && stack->durability <= 0) expired.push_back(slot);
    }
    // Expiry waits until the walk is over, because it removes entries from the map and may add
    // others.
    for (const int slot : expired) Expire(slot);
}

// The slot must hold a stack of a known item, as neither is checked; UpdateAllDurability passes
// only such slots.
void InventoryData::Expire(int slot) {
    const auto stack = GetInventoryItem(slot);
    // Emptied before the container is added, since AddItemAt refuses a slot that holds another
    // item. Five spoiled items with a container leave five containers in the same slot.
    items.Remove(slot);
    if (const ItemData* container = stack->GetItem()->container_data) {
        AddItemAt(container->id, slot, stack->quantity, container->durability,
                  UniqueID::GenerateUniqueID());
    }
}

void InventoryData::FixData() {
    // Empty entries go first, because the next line dereferences each stack.
    DropEmptyEntries(items);
    for (const auto& [slot, stack] : items) MakeSane(stack->durability, 1.f);
}

void InventoryData::Describe(engine::Fields& fields) {
    fields("items", items);
    fields("type", type);
    fields("uid", uid);
    fields("size", size);
    fields("limited_slot", limited_slot);
}

// Reading and writing share these calls, so their order is the wire format and both ends must
// agree on it. Only the reader repairs, once the whole map has arrived.
void InventoryData::NetworkSerialize(engine::BufferSerializer& wire) {
    wire(type, uid, size);
    Tarnwire::NetworkTool::SerializeDictionaryObject(wire, items);
    if (wire.IsReader()) FixData();
}

// A slot without an inventory reads as an empty one.
std::shared_ptr<InventoryItemData> InventorySlot::GetInventoryItem() const {
    return inventory ? inventory->GetInventoryItem(slot) : nullptr;
}

const ItemData* InventorySlot::GetItem() const {
    return inventory ? inventory->GetItem(slot) : nullptr;
}

}  // namespace Thistlewake
