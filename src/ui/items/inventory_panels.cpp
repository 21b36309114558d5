/*
 * Binds slot panels to a player's pockets, equipment and bag. Each concrete panel joins a live
 * list at creation, through which it is looked up by player, and subscribes to drags from other
 * panels. Pockets and equipment bind themselves in `InitPanel` once the player's inventories
 * exist, while the bag panel waits for `ShowBag` to hand it one.
 */
#include "ui/items/inventory_panels.h"

#include "core/save/save_data.h"
#include "engine/widgets/controls.h"
#include "player/controls/player_hud.h"
#include "player/player_character.h"

namespace Thistlewake {
namespace {

// Comes before the inventory getters are used: there has to be a player, a loaded save, and an
// entry in it under that player's id.
bool HasInventories(const PlayerCharacter* player) {
    return player && SaveData::IsLoaded() && SaveData::Get()->HasInventory(player->PlayerID());
}

}  // namespace

REGISTER_TYPE(InventoryPanel);
REGISTER_TYPE(EquipPanel);
REGISTER_TYPE(RoleEquipPanel);
REGISTER_TYPE(BagPanel);

void InventoryPanel::OnCreate() {
    ItemSlotPanel::OnCreate();
    engine::Live<InventoryPanel>().Add(*this);
    unfocus_when_out = true;
    onAnotherPanelDragTo.Subscribe(*this, &InventoryPanel::OnAnotherPanelDragTo);
    for (UISlot* slot : slots) slot->onPressKey.Subscribe(*this, &InventoryPanel::OnPressShortcut);
}

void InventoryPanel::InitPanel() {
    ItemSlotPanel::InitPanel();
    // Once an inventory is set, further calls stop here, so they neither bind the panel again nor
    // show it again.
    if (IsInventorySet() || !HasInventories(current_player)) return;
    const auto pockets = current_player->GetInventoryData();
    SetInventory(InventoryType::Inventory, pockets->uid, pockets->size);
    RefreshPanel();
    Show(true);
}

void InventoryPanel::OnPressShortcut(UISlot& slot) {
    if (PlayerHud::Get() && PlayerHud::Get()->IsFullPanelOpened()) return;
    // The old selection goes first, so that the key press does not meet a slot chosen earlier.
    CancelSelection();
    PressSlot(slot.index);
}

void EquipmentView::OnCreate() {
    ItemSlotPanel::OnCreate();
    unfocus_when_out = true;
    onAnotherPanelDragTo.Subscribe(*this, &EquipmentView::OnAnotherPanelDragTo);
}

void EquipmentView::InitPanel() {
    ItemSlotPanel::InitPanel();
    if (IsInventorySet() || !HasInventories(current_player)) return;
    const auto equipment = current_player->EquipData();
    SetInventory(InventoryType::Equipment, equipment->uid, equipment->size);
    RefreshPanel();
}

void EquipmentView::RefreshPanel() {
    const auto equipment = GetInventory();
    if (!equipment) return;
    // Items are matched by each slot's `equip_slot` and not by its place in the panel, so the
    // slots may be laid out in any order.
    for (EquipSlotUI* slot : SlotsOf<EquipSlotUI>()) {
        ShowStack(*slot, equipment->GetEquippedItem(slot->equip_slot).get());
    }
}

void EquipPanel::OnCreate() {
    EquipmentView::OnCreate();
    engine::Live<EquipPanel>().Add(*this);
}

void EquipPanel::InitPanel() {
    // Comparing before and after shows the panel only in the call that binds it; later calls leave
    // its visibility alone. `RoleEquipPanel` has no such step and waits to be opened.
    const bool was_set = IsInventorySet();
    EquipmentView::InitPanel();
    if (IsInventorySet() && !was_set) Show(true);
}

void RoleEquipPanel::Describe(engine::Fields& fields) {
    EquipmentView::Describe(fields);
    fields("openButton", openButton);
    fields("closeButton", closeButton);
}

void RoleEquipPanel::OnCreate() {
    EquipmentView::OnCreate();
    engine::Live<RoleEquipPanel>().Add(*this);
    if (openButton) openButton->onClick.Subscribe(*this, &RoleEquipPanel::OpenPanel);
    if (closeButton) closeButton->onClick.Subscribe(*this, &RoleEquipPanel::ClosePanel);
}

void BagPanel::OnCreate() {
    ItemSlotPanel::OnCreate();
    engine::Live<BagPanel>().Add(*this);
    unfocus_when_out = true;
    onAnotherPanelDragTo.Subscribe(*this, &BagPanel::OnAnotherPanelDragTo);
}

// An empty id leaves the panel as it was. Otherwise inventory and player are both in place before
// the panel becomes visible.
void BagPanel::ShowBag(PlayerCharacter& player, const std::string& uid, int max) {
    if (uid.empty()) return;
    SetInventory(InventoryType::Bag, uid, max);
    SetPlayer(&player);
    SetVisible(true);
}

void BagPanel::HideBag() {
    SetInventory(InventoryType::Bag, "", 0);
    // Keeps a slot of the hidden panel from staying selected.
    CancelSelection();
    SetVisible(false);
}

}  // namespace Thistlewake
