/*
 * Draws an inventory into a grid of slots and turns clicks and drags into selections, item actions
 * and moves. A left click selects a filled slot; with a slot already selected in any live panel,
 * the next click merges the two, so a stack can travel between panels. A right click runs an
 * item's automatic action and may open its menu. Merging tries an item action in both directions
 * before it falls back to a move. The live list that `OnCreate` joins is what lets panels clear
 * and find each other's selections.
 */
#include "ui/items/item_slot_panel.h"

#include "core/data/item_data.h"
#include "core/save/save_data.h"
#include "engine/graphics/camera.h"
#include "engine/widgets/pointer.h"
#include "engine/widgets/widget.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/the_camera.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "ui/actions/action_selector.h"
#include "ui/player_ui.h"
#include "world/actions/s_action.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

// Percent of an item's durability.
constexpr int kSpoilageShownFrom = 50;
// Both limits are inclusive: 41 percent has no filter, 40 is yellow, 21 is still yellow and 20 is
// red.
constexpr int kYellowFrom = 40;
constexpr int kRedFrom = 20;

/// How far in front of the camera the slots are taken to be, in metres.
constexpr float kSlotDepth = 8;

// A full item shows no number. Spoilage stays hidden until it is half gone: 51 percent shows
// nothing, 50 does. Other kinds show from 99 down.
bool ShouldShowDurability(const ItemData& item, int percent) {
    if (!item.HasDurability() || percent >= 100) return false;
    return item.durability_type != DurabilityType::Spoilage || percent <= kSpoilageShownFrom;
}

// Items worn by usage time never get a filter, though their number can still show.
int GetFilterLevel(const ItemData& item, int percent) {
    const bool warns = item.HasDurability() && item.durability_type != DurabilityType::UsageTime;
    if (!warns || percent > kYellowFrom) return ItemSlot::kNoFilter;
    return percent <= kRedFrom ? ItemSlot::kRedFilter : ItemSlot::kYellowFilter;
}

// Null for a null slot as well as for one of another type, so callers can pass on a failed lookup
// unchecked.
ItemSlot* AsItemSlot(UISlot* slot) {
    return dynamic_cast<ItemSlot*>(slot);
}

void HideItemMenu() {
    if (ActionSelectorUI* menu = ActionSelectorUI::Get()) menu->Hide();
}

const AAction* FindAutoAction(PlayerCharacter* player, const ItemSlot& slot) {
    const ItemData* item = slot.GetItem();
    return player && item ? item->FindAutoAction(*player, slot.GetSlot()) : nullptr;
}

}  // namespace

REGISTER_TYPE(ItemSlotPanel);

void ItemSlotPanel::Describe(engine::Fields& fields) {
    UISlotPanel::Describe(fields);
    fields("limit_one_item", limit_one_item);
}

void ItemSlotPanel::OnCreate() {
    UISlotPanel::OnCreate();
    engine::Live<ItemSlotPanel>().Add(*this);
    HideSlots();
}

// `onAnotherPanelDragTo` gets no handler here, so a panel ignores drags from others unless a
// subclass subscribes one.
void ItemSlotPanel::OnBegin() {
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        mouse->onRightClick.Subscribe(*this, [this](engine::Vec3) { CancelSelection(); });
    }
    for (auto* event : {&onClickSlot, &onPressAccept}) {
        event->Subscribe(*this, &ItemSlotPanel::OnClick);
    }
    for (auto* event : {&onRightClickSlot, &onDoubleClickSlot, &onLongClickSlot, &onPressUse}) {
        event->Subscribe(*this, &ItemSlotPanel::OnClickRight);
    }
    onDragStart.Subscribe(*this, &ItemSlotPanel::OnDragStart);
    onDragEnd.Subscribe(*this, &ItemSlotPanel::OnDragEnd);
    onDragTo.Subscribe(*this, &ItemSlotPanel::OnDragTo);
    onPressCancel.Subscribe(*this, &ItemSlotPanel::OnCancel);
    InitPanel();
}

void ItemSlotPanel::OnFrame() {
    UISlotPanel::OnFrame();
    InitPanel();
}

// What is shown

void ItemSlotPanel::InitPanel() {
    // A player that is already set is kept, so one given through `SetPlayer` is not replaced by
    // that of the HUD.
    if (!current_player) current_player = PlayerUI::GetPlayerOf(*this);
}

void ItemSlotPanel::RefreshPanel() {
    const auto inventory = GetInventory();
    if (!inventory) return;
    inventory->limited_slot = limit_one_item;

    // `place` counts slots in grid order. With a size of 10, places 0 to 9 show even when empty,
    // while place 10 shows only if it holds a known item. The increment happens inside the test,
    // after the stack was read.
    int place = 0;
    for (ItemSlot* slot : SlotsOf<ItemSlot>()) {
        const auto stack = inventory->GetInventoryItem(place);
        if (place++ < inventory_size || (stack && stack->GetItem())) {
            ShowStack(*slot, stack.get());
        } else {
            slot->Clear();
        }
    }
    // A selected stack may have been moved or used up since the last redraw. Without this, the
    // next click would try to merge an empty slot.
    if (const ItemSlot* slot = GetSelectedSlot(); slot && !slot->GetItem()) CancelSelection();
}

void ItemSlotPanel::ShowStack(ItemSlot& slot, const InventoryItemData* stack) const {
    const ItemData* item = stack ? stack->GetItem() : nullptr;
    // Emptying is not `Clear`: the slot stays in the grid as a free place, where `Clear` would
    // hide it.
    if (!item) return slot.SetSlot(nullptr, 0);

    const bool is_selected = slot.index == selected_slot || slot.index == selected_right_slot;
    const int percent = item->GetDurabilityPercent(stack->durability);
    slot.SetSlot(item, stack->quantity, is_selected);
    slot.SetDurability(percent, ShouldShowDurability(*item, percent));
    slot.SetFilter(GetFilterLevel(*item, percent));
}

void ItemSlotPanel::SetInventory(InventoryType type, const std::string& uid, int size) {
    inventory_type = type;
    inventory_uid = uid;
    inventory_size = size;
    // The inventory gets the size only if it can be reached now, but the panel remembers it for
    // drawing either way.
    if (const auto inventory = GetInventory()) inventory->size = size;
}

std::shared_ptr<InventoryData> ItemSlotPanel::GetInventory() const {
    return SaveData::IsLoaded() ? InventoryData::Get(inventory_type, inventory_uid) : nullptr;
}

void ItemSlotPanel::SetPlayer(PlayerCharacter* player) {
    current_player = player;
}

PlayerCharacter* ItemSlotPanel::GetPlayer() const {
    return current_player;
}

int ItemSlotPanel::GetPlayerID() const {
    // 0 also stands for no player, which is why `FindOfPlayer` asks `IsPlayerSet` first.
    return current_player ? current_player->PlayerID() : 0;
}

ItemSlot* ItemSlotPanel::GetSlotByIndex(int index) const {
    return AsItemSlot(GetSlot(index));
}

engine::Vec3 ItemSlotPanel::GetSlotWorldPosition(int index) const {
    const ItemSlot* slot = GetSlotByIndex(index);
    const engine::Camera* camera = TheCamera::GetCamera();
    // Gives the zero vector when the slot, its rectangle or the camera is missing; callers can't
    // tell that from a real point at the origin.
    if (!slot || !slot->GetRect() || !camera) return {};
    const engine::Vec2 middle = slot->GetRect()->ScreenRect().Center();
    return camera->ScreenToWorldPoint({middle.x, middle.y, kSlotDepth});
}

// Gestures

void ItemSlotPanel::OnClick(UISlot& slot) {
    ItemSlot* clicked = AsItemSlot(&slot);
    if (!clicked) return;

    // Has to be read before the loop below resets it. A left click on the slot whose menu is open
    // only closes the menu.
    const bool had_menu = selected_right_slot == slot.index;
    HideItemMenu();
    for (ItemSlotPanel& panel : GetAll()) panel.selected_right_slot = -1;
    if (had_menu) return CancelSelection();

    // The merge runs in the clicked slot's panel and for that panel's player, even if the
    // selection lies in another one. The event follows whatever `MergeSlots` did, also when both
    // slots are the same.
    if (ItemSlot* selected = GetSelectedSlotInAllPanels()) {
        MergeSlots(selected, clicked);
        onMergeSlot.Raise(*selected, *clicked);
    } else if (clicked->GetCraftable()) {
        // Clearing all panels first keeps at most one slot selected among them, which
        // `GetSelectedSlotInAllPanels` relies on.
        CancelSelectionAll();
        selected_slot = slot.index;
        if (const AAction* action = FindAutoAction(current_player, *clicked)) {
            current_player->DoClickAction(action, clicked->GetSlot());
        }
        onSelectSlot.Raise(*clicked);
    }
}

void ItemSlotPanel::OnClickRight(UISlot& slot) {
    CancelSelectionAll();
    HideItemMenu();
    ItemSlot* clicked = AsItemSlot(&slot);
    if (!clicked || !clicked->GetItem()) return;

    if (const AAction* action = FindAutoAction(current_player, *clicked)) {
        current_player->DoAction(action, clicked->GetSlot());
    }
    // The automatic action may have used up the stack, so the inventory is asked again before a
    // menu opens on it.
    if (!clicked->GetInventoryItem() || clicked->GetItem()->actions.empty()) return;
    selected_right_slot = slot.index;
    if (ActionSelectorUI* menu = ActionSelectorUI::Get()) menu->Show(clicked);
}

void ItemSlotPanel::OnDragStart(UISlot&) {
    CancelSelection();
}

void ItemSlotPanel::OnDragEnd(UISlot& slot) {
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (!mouse) return;

    std::vector<engine::WidgetHit> hits;
    if (!mouse->IsMouseOverUI(hits)) {
        if (const ItemSlot* dragged = AsItemSlot(&slot)) DropOnWorld(*dragged);
        return;
    }
    // Hits may include widgets of the panel the drag came from, so these are passed over by object
    // name. The first other panel gets the event, raised on the receiver with the dragged slot; a
    // drop within one panel is left to `OnDragTo`.
    for (const engine::WidgetHit& hit : hits) {
        UISlotPanel* panel = hit.object->FindInParents<UISlotPanel>();
        if (panel && panel->Object().name != Object().name) {
            return panel->onAnotherPanelDragTo.Raise(slot);
        }
    }
}

void ItemSlotPanel::DropOnWorld(const ItemSlot& slot) {
    // Dereferenced unchecked because `OnDragEnd`, the caller, has already returned if there is no
    // mouse.
    const PlayerControlsMouse& mouse = *PlayerControlsMouse::Get();
    Selectable* target = mouse.GetNearestRaycastList(mouse.GetPointingPos());
    if (!slot.GetItem() || !current_player || !target) return;

    const MAction* action = slot.GetItem()->FindMergeAction(target);
    if (action && target->IsInUseRange(*current_player) &&
        action->CanDoAction(*current_player, slot.GetSlot(), *target)) {
        current_player->DoAction(action, slot.GetSlot(), target);
    }
}

void ItemSlotPanel::OnDragTo(UISlot& slot, UISlot& target) {
    ItemSlot* from = AsItemSlot(&slot);
    ItemSlot* to = AsItemSlot(&target);
    // Only slots under the same parent merge here. A drop on another panel goes through
    // `OnAnotherPanelDragTo`, which moves the stack but never tries an item action.
    if (!from || !to || from->GetParent() != to->GetParent()) return;
    MergeSlots(from, to);
    onMergeSlot.Raise(*from, *to);
}

void ItemSlotPanel::OnAnotherPanelDragTo(UISlot& slot) {
    MoveItem(AsItemSlot(&slot), AsItemSlot(UISlot::GetDropTarget()));
    RefreshPanel();
}

void ItemSlotPanel::OnCancel(UISlot&) {
    CancelSelectionAll();
    UnfocusAll();
}

// Requests

void ItemSlotPanel::MergeSlots(ItemSlot* selected, ItemSlot* clicked) {
    if (!selected || !clicked || !current_player) return;
    if (selected == clicked) return CancelSelection();
    // The selected item gets the first chance to act on the clicked one, then the roles are
    // swapped. Only if neither can act is the stack moved.
    if (TryMergeAction(*selected, *clicked) || TryMergeAction(*clicked, *selected)) return;
    MoveItem(selected, clicked);
}

// False means that nothing was requested. Two stacks of the same item always give false, so they
// reach `MoveItem`. The caller must have checked the player.
bool ItemSlotPanel::TryMergeAction(ItemSlot& acting, ItemSlot& other) {
    if (!acting.GetItem() || !other.GetItem() || acting.GetItem() == other.GetItem()) return false;
    const MAction* action = acting.GetItem()->FindMergeAction(other.GetItem());
    if (!action || !action->CanDoAction(*current_player, acting.GetSlot(), other.GetSlot())) {
        return false;
    }
    DoMergeAction(action, &acting, &other);
    return true;
}

void ItemSlotPanel::DoMergeAction(const MAction* action, ItemSlot* slot_action,
                                  ItemSlot* slot_other) {
    // Does not ask whether the action is possible or even non-null; `TryMergeAction` does that
    // before it calls.
    if (!slot_action || !slot_other || !current_player) return;
    current_player->DoAction(action, slot_action->GetSlot(), slot_other->GetSlot());
    CancelPlayerSelection();
}

void ItemSlotPanel::MoveItem(ItemSlot* first, ItemSlot* second) {
    // Only the first slot needs an item, as the second may be a free place. Both need an
    // inventory, which a slot outside an item panel lacks.
    if (!first || !first->GetItem() || !second || !current_player) return;
    if (!first->GetInventory() || !second->GetInventory()) return;
    current_player->Inventory().MoveItem(first->GetSlot(), second->GetSlot());
    CancelPlayerSelection();
}

void ItemSlotPanel::UseItem(ItemSlot& slot, int quantity) {
    const auto inventory = slot.GetInventory();
    if (inventory && current_player) inventory->RemoveItemAt(slot.index, quantity);
}

// Selection

void ItemSlotPanel::CancelSelection() {
    // -1 means none, as `HasSlotSelected` counts index 0 as a selection. The highlight goes with
    // the next `ShowStack`.
    selected_slot = -1;
    selected_right_slot = -1;
}

void ItemSlotPanel::CancelPlayerSelection() {
    CancelSelection();
    if (!current_player) return;
    if (PlayerUI* hud = PlayerUI::Get(GetPlayerID())) hud->CancelSelection();
}

void ItemSlotPanel::CancelSelectionAll() {
    for (ItemSlotPanel& panel : GetAll()) panel.CancelSelection();
}

ItemSlot* ItemSlotPanel::GetSelectedSlotInAllPanels() {
    for (const ItemSlotPanel& panel : GetAll()) {
        if (ItemSlot* slot = panel.GetSelectedSlot()) return slot;
    }
    return nullptr;
}

ItemSlot* ItemSlotPanel::GetDragSlotInAllPanels() {
    for (const ItemSlotPanel& panel : GetAll()) {
        if (ItemSlot* slot = panel.GetDragSlot()) return slot;
    }
    return nullptr;
}

ItemSlotPanel* ItemSlotPanel::Get(InventoryType type) {
    return GetAll().Find([=](const ItemSlotPanel& panel) { return panel.inventory_type == type; });
}

ItemSlotPanel* ItemSlotPanel::Get(const std::string& uid) {
    return GetAll().Find([&](const ItemSlotPanel& panel) { return panel.inventory_uid == uid; });
}

}  // namespace Thistlewake
