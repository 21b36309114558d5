/*
 * Gives storages, fridges and mixing pots an inventory that lives in the save data under the uid
 * of the sibling UniqueID, not in the component. OnBegin sizes that inventory and fills it the
 * first time; opening shows a panel for the same uid, and only on the acting player's own peer.
 * The fridge also keeps a list of items in memory and tells each one when it enters or leaves.
 */
#include "world/stations/containers.h"

#include <algorithm>

#include "core/data/item_data.h"
#include "core/data/loot_data.h"
#include "core/save/inventory_data.h"
#include "player/player_character.h"
#include "ui/stations/container_panels.h"
#include "ui/stations/mixing_panel.h"
#include "world/objects/selectable.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {
namespace {

const std::string& UidOfSibling(const engine::Component& container) {
    return UidOf(container.Find<UniqueID>());
}

// Each stack gets a new uid of its own and starts at the item's full durability value. Null is
// ignored, so callers may pass the result of a failed cast.
void Add(InventoryData& inventory, const ItemData* item, int quantity) {
    if (!item) return;
    inventory.AddItem(item->id, quantity, item->durability, UniqueID::GenerateUniqueID());
}

/// Sizes the inventory on every peer, and fills it if this is the first that the world sees of it.
void SetUpInventory(const std::string& uid, int size, const std::vector<const SData*>& contents) {
    if (uid.empty()) return;
    // Must be asked before Get, which provides the inventory even when there was none; afterwards
    // it would never look new.
    const bool is_new = !InventoryData::Exists(uid);
    InventoryData& inventory = *InventoryData::Get(InventoryType::Storage, uid);
    // Set for an existing inventory too, so a changed size also reaches containers that are
    // already in a save.
    inventory.size = size;
    if (!is_new) return;

    for (const SData* entry : contents) {
        if (const auto* loot = dynamic_cast<const LootData*>(entry)) {
            // Each loot entry rolls by itself: at 0.25, a draw of 0.25 adds the whole quantity and
            // 0.3 adds none of it.
            if (engine::Rng().Value() <= loot->probability) {
                Add(inventory, loot->item, loot->quantity);
            }
        } else {
            // An entry that is neither loot nor an item becomes null here and adds nothing.
            Add(inventory, dynamic_cast<const ItemData*>(entry), 1);
        }
    }
}

bool CanOpen(const std::string& uid, std::string_view complaint) {
    if (uid.empty()) engine::LogError("{}", complaint);
    return !uid.empty();
}

}  // namespace

REGISTER_TYPE(Storage);
REGISTER_TYPE(Fridge);
REGISTER_TYPE(MixingPot);

void Storage::Describe(engine::Fields& fields) {
    fields("storage_size", storage_size);
    fields("starting_items", starting_items);
}

void Storage::OnBegin() {
    SetUpInventory(UidOfSibling(*this), storage_size, starting_items);
}

void Storage::OpenStorage(PlayerCharacter& player) {
    const std::string& uid = UidOfSibling(*this);
    // Comes before CanOpen, so that a missing uid is reported only on the peer of the player who
    // opened it.
    if (!player.IsSelf()) return;
    if (!CanOpen(uid, "You must generate the UID to use the storage feature.")) return;
    if (auto* panel = StoragePanel::Get(player.PlayerID())) {
        panel->ShowStorage(player, uid, storage_size);
    }
}

void Fridge::Describe(engine::Fields& fields) {
    fields("fridge_size", fridge_size);
    fields("starting_items", starting_items);
}

void Fridge::OnBegin() {
    SetUpInventory(UidOfSibling(*this), fridge_size, starting_items);
}

void Fridge::OnEnd() {
    // Pairs with the OnStoreInFridge that each of these items received when it was stored.
    for (const ItemData* item : storedItems) item->OnRemoveFromFridge();
}

void Fridge::OpenFridge(PlayerCharacter& player) {
    const std::string& uid = UidOfSibling(*this);
    if (!player.IsSelf()) return;
    if (!CanOpen(uid, "You must generate the UID to use the fridge feature.")) return;
    if (auto* panel = FridgePanel::Get(player.PlayerID())) {
        panel->ShowFridge(player, uid, fridge_size);
    }
}

void Fridge::StoreItem(const ItemData& item) {
    // Items are compared by address. Storing the same one again changes nothing and sends it no
    // second notice.
    if (std::ranges::count(storedItems, &item) > 0) return;
    storedItems.push_back(&item);
    if (item.durability_type == DurabilityType::Spoilage) {
        item.durability = std::max(item.durability, 0.0f);
    }
    item.OnStoreInFridge();
}

void Fridge::RemoveItem(const ItemData& item) {
    // Only an item that was really in the list is told that it left.
    if (std::erase(storedItems, &item) > 0) item.OnRemoveFromFridge();
}

void MixingPot::Describe(engine::Fields& fields) {
    fields("recipes", recipes);
    fields("max_items", max_items);
    fields("clear_on_mix", clear_on_mix);
}

void MixingPot::OnBegin() {
    // The pot has no starting contents, and max_items serves as the size of its inventory.
    SetUpInventory(UidOfSibling(*this), max_items, {});
    // Needs a sibling Selectable. The subscription also makes the pot count for automatic
    // interaction when it offers no actions.
    GetSelectable().onUse.Subscribe(*this, &MixingPot::OnUse);
}

void MixingPot::OnUse(PlayerCharacter& player) {
    const std::string& uid = UidOfSibling(*this);
    if (!player.IsSelf()) return;
    if (!CanOpen(uid, "You must generate the UID to use the mixing pot feature.")) return;
    if (auto* panel = MixingPanel::Get()) panel->ShowMixing(player, *this, uid);
}

Selectable& MixingPot::GetSelectable() const {
    return Require<Selectable>();
}

}  // namespace Thistlewake
