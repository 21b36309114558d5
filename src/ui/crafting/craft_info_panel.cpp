/*
 * Shows one recipe and starts it on a click. ShowData sets the recipe, and RefreshPanel then
 * redraws result, costs and button from the player's present state, repeatedly while the panel is
 * visible. Hide forgets the recipe, after which refreshes and clicks do nothing.
 */
#include "ui/crafting/craft_info_panel.h"

#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/graphic.h"
#include "player/items/player_character_craft.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "ui/items/item_slot.h"
#include "ui/player_ui.h"

namespace Thistlewake {
namespace {

// Items can come and go while the panel is open, so colours and button may lag by about this long.
constexpr float kRefreshSeconds = 0.5f;

/// Fills the slots with costs, one after the other, for as long as they last.
class CostList {
public:
    explicit CostList(const std::vector<engine::Ref<ItemSlot>>& slots) : slots(slots) {
        // Clears what a longer recipe may have left in slots that this one does not reach.
        for (ItemSlot* slot : slots) slot->Hide();
    }

    void Add(const CraftData& craftable, int count, bool is_met) {
        // Costs beyond the last slot are left out: with four slots, a fifth cost is not shown. The
        // button does not depend on this, as it asks CanCraft.
        if (used == slots.size()) return;
        slots[used]->SetSlot(&craftable, count);
        Finish(is_met);
    }
    void Add(const GroupData& group, int count, bool is_met) {
        if (used == slots.size()) return;
        slots[used]->SetSlotCustom(group.icon, group.title, count);
        Finish(is_met);
    }

private:
    void Finish(bool is_met) {
        ItemSlot& slot = *slots[used++];
        slot.SetFilter(is_met ? ItemSlot::kNoFilter : ItemSlot::kRedFilter);
        slot.ShowTitle();
    }

    // Refers to the panel's own vector, so the list must not outlive it.
    const std::vector<engine::Ref<ItemSlot>>& slots;
    size_t used = 0;
};

}  // namespace

REGISTER_TYPE(CraftInfoPanel);

void CraftInfoPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("slot", slot);
    fields("title", title);
    fields("desc", desc);
    fields("craft_btn", craft_btn);
    fields("craft_slots", craft_slots);
    fields.Operation("OnClickCraft", this, &CraftInfoPanel::OnClickCraft);
}

void CraftInfoPanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Instance<CraftInfoPanel>() = this;
    if (!GetParentUI()) {
        engine::LogError("Warning: Missing PlayerUI script as parent of {}", Object().name);
    }
}

void CraftInfoPanel::OnFrame() {
    UIPanel::OnFrame();
    update_timer += engine::FrameTime();
    if (update_timer <= kRefreshSeconds) return;
    update_timer = 0;
    if (IsVisible()) RefreshPanel();
}

void CraftInfoPanel::ShowData(const CraftData& craftable) {
    data = &craftable;
    // Filled before Show, so the panel does not open with the previous recipe or wait for the
    // timer.
    RefreshPanel();
    slot->AnimateGain();
    Show();
}

void CraftInfoPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    data = nullptr;
}

void CraftInfoPanel::RefreshPanel() {
    const PlayerCharacter* player = GetPlayer();
    if (!data || !player) return;
    slot->SetSlot(data, data->craft_quantity, true);
    title->text = data->title;
    desc->text = data->desc;
    ShowCosts(*player);
    craft_btn->interactable = player->Crafting().CanCraft(data);
}

void CraftInfoPanel::ShowCosts(const PlayerCharacter& player) {
    const CraftCostData cost = data->GetCraftCost();
    CostList list(craft_slots);
    for (const auto& [item, count] : cost.craft_items) {
        list.Add(*item, count, player.Inventory().HasItem(item, count));
    }
    for (const auto& [group, count] : cost.craft_fillers) {
        list.Add(*group, count, player.Inventory().HasItemInGroup(group, count));
    }
    for (const auto& [required, count] : cost.craft_requirements) {
        list.Add(*required, count, player.Crafting().CountRequirements(required) >= count);
    }
    if (const GroupData* near = cost.craft_near) {
        // Being near the group is enough, and so is wearing an item that belongs to it. It is
        // listed with a count of 1.
        list.Add(*near, 1, player.IsNearGroup(near) || player.EquipData()->HasItemInGroup(near));
    }
}

void CraftInfoPanel::OnClickCraft() {
    PlayerCharacter* player = GetPlayer();
    // Asked again, because the button may still show the state of the last refresh.
    if (!data || !player || !player->Crafting().CanCraft(data)) return;
    player->Crafting().StartCraftingOrBuilding(data);
    craft_btn->interactable = false;
    // Hide sets `data` to null, so crafting has to be started before it.
    Hide();
}

PlayerUI* CraftInfoPanel::GetParentUI() const {
    return Object().FindInParents<PlayerUI>();
}

PlayerCharacter* CraftInfoPanel::GetPlayer() const {
    return PlayerUI::GetPlayerOf(*this);
}

}  // namespace Thistlewake
