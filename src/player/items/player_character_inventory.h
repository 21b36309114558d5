#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"
#include "player/items/inventory_change.h"

namespace Thistlewake {

class EquipAttach;
class EquipItem;
class Fridge;
class Item;

/// Acts on what a player carries: the main inventory, the equipment and the best equipped bag.
/// The items themselves are in the save, and the host's are the ones that count.
class PlayerCharacterInventory : public Tarnwire::SNetworkBehaviour {
public:
    using Stack = std::shared_ptr<InventoryItemData>;

    int inventory_size = 15;
    std::vector<const ItemData*> starting_items;
    engine::Event<Item&> onTakeItem;  ///< As the avatar stoops.
    engine::Event<Item&> onDropItem;  ///< On the server only.

    void Describe(engine::Fields& fields) override;

    /// Sets up a new player's inventory. A template's component can do this too.
    void AddStartingItems(InventoryData& pockets) const;

    InventoryPtr GetInventoryData() const;
    InventoryPtr EquipData() const;
    /// None without a bag.
    InventoryPtr BagData() const;

    // Requests: the owner asks every peer (inventory_requests.cpp)

    void TakeItem(Item* item);
    void DropItem(int slot) { DropItem(GetInventoryData(), slot); }
    void DropItem(const InventoryPtr& inventory, int slot);
    void EquipItem(int islot) { EquipItem(GetInventoryData(), islot); }
    void EquipItem(const InventoryPtr& inventory, int islot);
    void EquipItemTo(int islot, EquipSlot eslot) { EquipItemTo(GetInventoryData(), islot, eslot); }
    void EquipItemTo(const InventoryPtr& inventory, int islot, EquipSlot eslot);
    void UnequipItem(EquipSlot eslot);
    void UnequipItemTo(EquipSlot eslot, int islot) {
        UnequipItemTo(GetInventoryData(), eslot, islot);
    }
    void UnequipItemTo(const InventoryPtr& inventory, EquipSlot eslot, int islot);
    void MoveItem(const InventorySlot& islot1, const InventorySlot& islot2);
    /// No peer listens for this request.
    void UseEquipItem(EquipSlot eslot);
    void BuildItem(int slot) { BuildItem(GetInventoryData(), slot); }
    void BuildItem(const InventoryPtr& inventory, int slot);
    /// False, and nothing is sent, when the change cannot be applied here.
    bool Commit(const InventoryChange& change);

    // Changes on this peer alone: for code that runs on every peer, or on the server

    /// Acts on the server only, so that two players never both collect one item.
    void AutoTakeItem(Item* item);
    void AutoTakeItem(const InventoryPtr& inventory, Item* item);
    /// What does not fit drops at the avatar's feet. The item is seen flying from `source_pos`.
    void GainItem(const ItemData* item, int quantity = 1);
    void GainItem(const ItemData* item, int quantity, engine::Vec3 source_pos);
    void GainItem(const InventoryPtr& inventory, const ItemData* item, int quantity = 1);
    void GainItem(const InventoryPtr& inventory, const ItemData* item, int quantity,
                  engine::Vec3 source_pos);
    void EatItem(int slot) { EatItem(GetInventoryData(), slot); }
    void EatItem(const InventoryPtr& inventory, int slot, int quantity = 1);
    /// Uses up as many as there are. Each leaves its container, if it has one.
    void UseItem(const ItemData* item, int quantity = 1);
    void UseItem(const InventoryPtr& inventory, const ItemData* item, int quantity = 1);
    void UseItemInGroup(const GroupData* group, int quantity = 1);
    void UseItemInGroup(const InventoryPtr& inventory, const GroupData* group, int quantity = 1);
    /// Of the weapons, or else of everything but the weapons.
    void UpdateAllEquippedItemsDurability(bool weapon, float value);
    void SwapItems(const InventoryPtr& first, int slot1, const InventoryPtr& second, int slot2);
    void CombineItems(const InventoryPtr& first, int slot1, const InventoryPtr& second, int slot2);
    static void OnPlayerStoreItem(const PlayerCharacter& player, const ItemData& item,
                                  Fridge& fridge);
    static void OnPlayerRemoveItem(const PlayerCharacter& player, const ItemData& item,
                                   Fridge& fridge);
    /// On the server, sends the inventory to the clients at the end of the frame.
    void Refresh(const InventoryPtr& inventory);

    // Queries, over all that is carried

    int CountItem(const ItemData* item) const;
    bool HasItem(const ItemData* item, int quantity = 1) const {
        return CountItem(item) >= quantity;
    }
    int CountItemInGroup(const GroupData* group) const;
    bool HasItemInGroup(const GroupData* group, int quantity = 1) const;
    /// Only tells whether that many could be removed.
    bool RemoveItem(const ItemData* item, int quantity) const;
    bool HasEmptySlot() const;
    Stack GetFirstItemInGroup(const GroupData* group) const;
    bool CanTakeItem(const ItemData* item, int quantity = 1) const;
    InventoryPtr GetValidInventory(const ItemData* item, int quantity = 1) const;
    Stack GetBestEquippedBag() const;
    std::vector<Stack> GetAllEquippedBags() const;
    /// The inventory of that uid, if it is this player's own or a container within reach.
    InventoryPtr FindUsableInventory(InventoryType type, const std::string& uid) const;
    /// The main inventory, the equipment, and the bag if there is one.
    std::vector<InventoryPtr> GetCarried() const;
    PlayerCharacter& GetCharacter() const;

    // Equipped models (equipped_models.cpp)

    EquipAttach* GetEquipAttachment(EquipSlot slot, EquipSide side) const;
    Thistlewake::EquipItem* GetEquippedWeaponMesh() const;
    Thistlewake::EquipItem* GetEquippedItemMesh(EquipSlot slot) const;

    /// Takes the host's word for an inventory.
    static void OnRefreshData(const InventoryData& received);

private:
    void OnCreate() override;
    void OnSpawn() override;
    void OnDespawn() override;
    void OnFrame() override;
    void OnLateFrame() override;

    void RegisterRequests();
    void DoTakeItem(Item* item);
    void DoDropItem(const NetworkActionInventoryData& sdata);
    void DoEquipItem(const NetworkActionInventoryData& sdata);
    void DoUnequipItem(const NetworkActionInventoryData& sdata);
    void DoMoveItem(const NetworkActionInventoryMoveData& sdata);
    void DoCommit(const InventoryChange& change);
    bool Collect(const InventoryPtr& inventory, Item* item);
    void RefuseTake();
    void SwapWithEquipped(const InventorySlot& slot, EquipSlot eslot);

    InventoryPtr ChooseInventoryFor(const ItemData& item, int quantity) const;
    void LeaveContainers(const InventoryPtr& inventory, const ItemData& item, int quantity);
    void CancelSelection();

    void UpdateEquippedModels();
    Thistlewake::EquipItem* EquipAddedItem(const ItemData* item);

    engine::Ref<PlayerCharacter> character;
    Tarnwire::NetworkActionHandler actions{this};
    std::vector<InventoryPtr> unsent;
    std::vector<engine::Ref<EquipAttach>> equip_attachments;
    engine::OrderedMap<std::string, engine::Ref<Thistlewake::EquipItem>> equipped_items;
};

}  // namespace Thistlewake
