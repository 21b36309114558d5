#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/data/item_types.h"
#include "core/save/record_map.h"
#include "engine/assets/fields.h"

namespace engine {
class BufferSerializer;
}

namespace Thistlewake {

class GroupData;
class ItemData;

enum class InventoryType {
    None = 0,
    Inventory = 5,
    Equipment = 10,
    Storage = 15,
    Bag = 20,
    Synthesis = 25,
    Fridge = 30,
};
ENGINE_ENUM(InventoryType, None, Inventory, Equipment, Storage, Bag, Synthesis, Fridge)

/// One stack of items.
struct InventoryItemData {
    static constexpr std::string_view kTypeName = "Thistlewake.InventoryItemData";

    std::string item_id;
    int quantity = 0;
    float durability = 0;  ///< game hours or uses, as the item's durability type says
    std::string uid;       ///< for a bag, also the uid of its inventory

    /// Null for an id that names no item.
    const ItemData* GetItem() const;
    void Describe(engine::Fields& fields);
};

/// One container of stacks: a player's pockets or equipment, a chest, a bag. Adding to a stack or
/// taking from it stores a new one, so whoever holds the old stack keeps the old values.
class InventoryData {
public:
    static constexpr std::string_view kTypeName = "Thistlewake.InventoryData";
    static constexpr int kNoSlot = -1;

    RecordMap<InventoryItemData, int> items;  ///< by slot; equipment by EquipSlot value
    InventoryType type = InventoryType::None;
    std::string uid;
    int size = 99;              ///< slots from here on never count as free
    bool limited_slot = false;  ///< each slot takes one item only

    InventoryData() = default;
    InventoryData(InventoryType kind, std::string id) : type(kind), uid(std::move(id)) {}

    /// From the loaded save, where it is made when missing. Null for an empty uid.
    static std::shared_ptr<InventoryData> Get(InventoryType type, const std::string& uid);
    /// The player's equipment for that type, and the main inventory for every other.
    static std::shared_ptr<InventoryData> Get(InventoryType type, int player_id);
    static bool Exists(const std::string& uid);

    std::shared_ptr<InventoryItemData> GetInventoryItem(int slot) const;
    const ItemData* GetItem(int slot) const;
    bool HasItemIn(int slot) const;
    bool IsItemIn(const std::string& item_id, int slot) const;

    // The slot searches give kNoSlot when they find none.
    int GetFirstEmptySlot() const;
    bool HasEmptySlot() const { return GetFirstEmptySlot() != kNoSlot; }
    int GetFirstItemSlot(const std::string& item_id) const;
    /// The first stack of the item that holds at most `slot_max`, or else the first empty slot.
    int GetFirstItemOrEmptySlot(const std::string& item_id, int slot_max) const;

    int CountItem(const std::string& item_id) const;
    bool HasItem(const std::string& item_id, int quantity = 1) const;
    int CountItemInGroup(const GroupData* group) const;
    bool HasItemInGroup(const GroupData* group, int quantity = 1) const;
    std::shared_ptr<InventoryItemData> GetFirstItemInGroup(const GroupData* group) const;
    bool CanTakeItem(const std::string& item_id, int quantity) const;

    /// Puts the whole quantity into one slot and returns it, or kNoSlot when there is no room.
    int AddItem(const std::string& item_id, int quantity, float durability,
                const std::string& item_uid);
    /// Joins a stack of the same item, with the mean durability. Checks no size and no maximum.
    void AddItemAt(const std::string& item_id, int slot, int quantity, float durability,
                   const std::string& item_uid);
    void RemoveItemAt(int slot, int quantity);
    /// Takes from as many stacks as it needs; all there is when that is too little.
    void RemoveItem(const std::string& item_id, int quantity);
    /// Stores the stack as it is, or empties the slot for null.
    void SetInventoryItem(int slot, std::shared_ptr<InventoryItemData> stack);
    void SwapItemSlots(int slot1, int slot2);
    void AddItemDurability(int slot, float value);

    void EquipItem(EquipSlot equip_slot, const std::string& item_id, float durability,
                   const std::string& item_uid);
    void UnequipItem(EquipSlot equip_slot);
    bool HasEquippedItem(EquipSlot equip_slot) const;
    std::shared_ptr<InventoryItemData> GetEquippedItem(EquipSlot equip_slot) const;
    const ItemData* GetEquippedItemData(EquipSlot equip_slot) const;
    std::shared_ptr<InventoryItemData> GetEquippedWeapon() const;
    EquipSlot GetEquippedWeaponSlot() const;
    const ItemData* GetEquippedWeaponData() const;

    /// Spoils food and wears out what is equipped. A stack that runs out leaves its containers.
    void UpdateAllDurability(float game_hours);

    void FixData();
    void Describe(engine::Fields& fields);
    void NetworkSerialize(engine::BufferSerializer& wire);

private:
    int FindRoomFor(const std::string& item_id, int quantity) const;
    void Expire(int slot);
};

/// Names one slot of one inventory.
struct InventorySlot {
    std::shared_ptr<InventoryData> inventory;
    int slot = 0;

    std::shared_ptr<InventoryItemData> GetInventoryItem() const;
    const ItemData* GetItem() const;
};

}  // namespace Thistlewake
