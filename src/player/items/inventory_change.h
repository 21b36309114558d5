#pragma once

#include <string>
#include <vector>

#include "player/avatar/player_payloads.h"

namespace Thistlewake {

/// A bargain that one device decides on its own, as in a panel or a dialogue: spend these, gain
/// those. `PlayerCharacterInventory::Commit` has every peer carry out all of it or none of it. It
/// can touch the player's own things and a container within reach.
///
///     player.Inventory().Commit(InventoryChange().Spend(*thistle, 5).Gain(*charm).AddGold(20));
class InventoryChange {
public:
    /// From wherever the player carries it. A full bowl leaves an empty one.
    InventoryChange& Spend(const ItemData& item, int quantity = 1);
    /// Of the item that is in that slot now. Nothing is left behind.
    InventoryChange& SpendAt(const InventorySlot& slot, int quantity = 1);
    /// What the player has no room for drops at the avatar's feet.
    InventoryChange& Gain(const ItemData& item, int quantity = 1);
    /// What the container has no room for goes to the player.
    InventoryChange& GainInto(const InventoryData& container, const ItemData& item,
                              int quantity = 1);
    /// Into the slot past the container's last, where a result waits to be collected. If that is
    /// taken it goes to the player.
    InventoryChange& GainAsResult(const InventoryData& container, const ItemData& item);
    /// Below zero, a price.
    InventoryChange& AddGold(int amount);

    /// Whether it names only what exists and what `player` may touch, and can be paid in full.
    bool CanApply(const PlayerCharacter& player) const;
    /// On this peer only, and only after `CanApply`.
    void Apply(PlayerCharacter& player) const;
    /// The stack that the first `SpendAt` names, if any.
    std::shared_ptr<InventoryItemData> GetSpentStack(const PlayerCharacter& player) const;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(spent, gained, gold); }

private:
    struct Entry {
        SlotAddress place;  ///< Without a uid, the player's pockets. For a gain, the last slot.
        std::string item_id;
        int quantity = 0;
        bool is_result = false;

        bool IsCarried() const { return place.uid.empty(); }
        bool IsValid(const PlayerCharacter& player) const;
        void NetworkSerialize(engine::BufferSerializer& wire) {
            wire(place, item_id, quantity, is_result);
        }
    };

    bool CanSpend(const Entry& entry, const PlayerCharacter& player) const;

    std::vector<Entry> spent;
    std::vector<Entry> gained;
    int gold = 0;
};

}  // namespace Thistlewake
