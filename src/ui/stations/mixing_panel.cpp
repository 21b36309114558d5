/*
 * Lets the player turn the ingredients in a pot into a result and collect it. ShowMixing stores
 * the pot and opens its inventory; RefreshPanel redraws the result and enables the button by
 * CanMix. A click runs MixItems, which tests the pot's recipes in order with CanCraft, gathers the
 * cost through PayCraftingCost, and commits cost and result as one change. The finished item
 * blocks further clicks on the mix button until OnClickResult moves it to the player.
 */
#include "ui/stations/mixing_panel.h"

#include <limits>

#include "core/data/item_data.h"
#include "engine/widgets/controls.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/stations/containers.h"

namespace Thistlewake {
namespace {

using Slots = std::vector<InventorySlot>;
using Filter = engine::FunctionRef<bool(const ItemData&)>;
using GroupCounts = engine::OrderedMap<const GroupData*, int>;

// Adds up units, not stacks: matching stacks of 3 and 4 count as 7. Each slot must be filled,
// since its item is dereferenced.
int Count(const Slots& slots, Filter matches) {
    int count = 0;
    for (const InventorySlot& slot : slots) {
        if (matches(*slot.GetItem())) count += slot.GetInventoryItem()->quantity;
    }
    return count;
}

// Spends matching stacks until `quantity` is covered, and drops them from `left` so that a later
// call cannot spend them twice. Stacks are not split: for 5 out of stacks of 3 and 4, the first
// leaves 2 to find, the second brings that to -2, and 7 units are spent. Running short is not
// reported, so the amounts must be checked beforehand.
void TakeStacks(int quantity, Slots& left, InventoryChange& bill, Filter matches) {
    std::erase_if(left, [&](const InventorySlot& slot) {
        if (quantity <= 0 || !matches(*slot.GetItem())) return false;
        const int whole_stack = slot.GetInventoryItem()->quantity;
        bill.SpendAt(slot, whole_stack);
        quantity -= whole_stack;
        return true;
    });
}

// An item in two groups counts in full toward both.
void AddCraftCostItemsGroups(GroupCounts& counts, const ItemData& item, int quantity) {
    for (const GroupData* group : item.groups) counts[group] += quantity;
}

int CountCraftCostGroup(const GroupCounts& counts, const GroupData* group) {
    const int* count = counts.Find(group);
    return count ? *count : 0;
}

}  // namespace

REGISTER_TYPE(MixingPanel);

void MixingPanel::Describe(engine::Fields& fields) {
    ContainerPanel::Describe(fields);
    fields("result_slot", result_slot);
    fields("mix_button", mix_button);
    fields.Operation("OnClickMix", this, &MixingPanel::OnClickMix);
}

void MixingPanel::OnCreate() {
    ContainerPanel::OnCreate();
    engine::Instance<MixingPanel>() = this;
    result_slot->onClick.Subscribe(*this, &MixingPanel::OnClickResult);
}

void MixingPanel::ShowMixing(PlayerCharacter& player, MixingPot& pot, const std::string& uid) {
    if (uid.empty()) return;
    // Set before Open, so that a refresh during opening tests this pot and not the last one.
    mixing_pot = pot;
    Open(player, InventoryType::Storage, uid, pot.max_items);
}

void MixingPanel::RefreshPanel() {
    ContainerPanel::RefreshPanel();
    if (!GetInventory()) return;
    // A pot with fewer places than the panel would show its result among them too.
    if (ItemSlot* spare = GetSlotByIndex(inventory_size)) spare->Clear();
    const auto result = GetResult().GetInventoryItem();
    result_slot->SetSlot(GetResult().GetItem(), result ? result->quantity : 0);
    mix_button->interactable = CanMix();
}

Slots MixingPanel::GetIngredients() const {
    Slots ingredients;
    // Stops short of the result's place: with an `inventory_size` of 6, places 0 to 5 are
    // ingredients and 6 is the result.
    for (int place = 0; place < inventory_size; ++place) {
        const InventorySlot slot{GetInventory(), place};
        if (slot.GetItem()) ingredients.push_back(slot);
    }
    return ingredients;
}

bool MixingPanel::CanMix() const {
    return mixing_pot && !GetIngredients().empty() && !GetResult().GetItem();
}

void MixingPanel::OnClickMix() {
    if (CanMix()) MixItems();
}

void MixingPanel::MixItems() {
    if (!mixing_pot || !current_player || !GetInventory()) return;
    for (const ItemData* recipe : mixing_pot->recipes) {
        if (!CanCraft(recipe)) continue;
        Slots left = GetIngredients();
        InventoryChange bill;
        PayCraftingCost(*recipe, left, bill);
        // What the recipe did not use joins the same bill, so it goes in the same commit as the
        // cost.
        if (mixing_pot->clear_on_mix) RemoveAll(left, bill);
        current_player->Inventory().Commit(bill.GainAsResult(*GetInventory(), *recipe));
        return RefreshPanel();
    }
}

void MixingPanel::OnClickResult(UISlot&) {
    const InventorySlot result = GetResult();
    if (!current_player || !result.GetItem()) return;
    current_player->Inventory().Commit(InventoryChange().SpendAt(result).Gain(*result.GetItem()));
    RefreshPanel();
}

bool MixingPanel::CanCraft(const CraftData* craftable, bool /*skip_near*/) const {
    if (!craftable) return false;
    const CraftCostData cost = craftable->GetCraftCost();
    // An item that the recipe names cannot also stand in for a filler of its group.
    GroupCounts named;
    for (const auto& [item, quantity] : cost.craft_items) {
        if (!HasItem(item, quantity)) return false;
        AddCraftCostItemsGroups(named, *item, quantity);
    }
    for (const auto& [group, quantity] : cost.craft_fillers) {
        // If the recipe names 2 units of an item in this group and also wants 3 fillers, the pot
        // must hold 5 of the group.
        if (!HasItemInGroup(group, quantity + CountCraftCostGroup(named, group))) return false;
    }
    return true;
}

bool MixingPanel::HasItem(const ItemData* item, int quantity) const {
    return Count(GetIngredients(), [&](const ItemData& held) { return &held == item; }) >= quantity;
}

bool MixingPanel::HasItemInGroup(const GroupData* group, int quantity) const {
    const auto is_in_group = [&](const ItemData& held) { return held.HasGroup(group); };
    return Count(GetIngredients(), is_in_group) >= quantity;
}

void MixingPanel::PayCraftingCost(const CraftData& craftable, Slots& left, InventoryChange& bill) {
    const CraftCostData cost = craftable.GetCraftCost();
    // Named items are paid first. A filler taken earlier could use up the very stack that a named
    // item needs, as both may match it.
    for (const auto& [item, quantity] : cost.craft_items) RemoveItem(item, quantity, left, bill);
    for (const auto& [group, quantity] : cost.craft_fillers) {
        RemoveItemInGroup(group, quantity, left, bill);
    }
}

void MixingPanel::RemoveItem(const ItemData* item, int quantity, Slots& left,
                             InventoryChange& bill) {
    TakeStacks(quantity, left, bill, [&](const ItemData& held) { return &held == item; });
}

void MixingPanel::RemoveItemInGroup(const GroupData* group, int quantity, Slots& left,
                                    InventoryChange& bill) {
    TakeStacks(quantity, left, bill, [&](const ItemData& held) { return held.HasGroup(group); });
}

void MixingPanel::RemoveAll(Slots& left, InventoryChange& bill) {
    // The largest int is a demand that keeps the taking from stopping early, so no stack is left.
    TakeStacks(std::numeric_limits<int>::max(), left, bill, [](const ItemData&) { return true; });
}

}  // namespace Thistlewake
