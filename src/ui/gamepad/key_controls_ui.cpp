/*
 * Steers the slot cursor with a gamepad. Each frame a push moves the cursor, a cursor that has
 * ended up on something hidden is dropped, and then the buttons go to the selected slot, in that
 * order so that a press does not reach a slot out of sight. The cursor itself lives in
 * UISlotPanel, as the focused panel and its selection_index. Navigate, NavigateTo and NavigateAuto
 * call one another to pass over hidden panels and slots, until a place is found or the hop limit
 * or a panel's edge stops them.
 */
#include "ui/gamepad/key_controls_ui.h"

#include "player/controls/player_controls.h"
#include "ui/actions/action_selector.h"
#include "ui/items/inventory_panels.h"
#include "ui/items/item_slot.h"
#include "ui/panels/read_panels.h"

namespace Thistlewake {

using engine::Vec2;

namespace {

/// Hidden panels may name each other as neighbours, and would pass the cursor round for ever.
constexpr int kMostHops = 100;

Vec2 PushOf(const PlayerControls& controls) {
    // One direction at a time: left and up together give left. Up is +y.
    if (controls.IsUIPressLeft()) return {-1, 0};
    if (controls.IsUIPressRight()) return {1, 0};
    if (controls.IsUIPressUp()) return {0, 1};
    if (controls.IsUIPressDown()) return {0, -1};
    return {};
}

/// The first of the four that is set and lies in that direction.
template <class T>
T Toward(Vec2 dir, T left, T right, T up, T down) {
    if (left && KeyControlsUI::IsLeft(dir)) return left;
    if (right && KeyControlsUI::IsRight(dir)) return right;
    if (up && KeyControlsUI::IsUp(dir)) return up;
    if (down && KeyControlsUI::IsDown(dir)) return down;
    return {};
}

}  // namespace

REGISTER_TYPE(KeyControlsUI);

void KeyControlsUI::Describe(engine::Fields& fields) {
    fields("default_top", default_top);
    fields("default_down", default_down);
    fields("default_left", default_left);
    fields("default_right", default_right);
}

void KeyControlsUI::OnFrame() {
    if (!IsGamePad()) return;
    const PlayerControls& controls = *PlayerControls::Get();
    if (const Vec2 push = PushOf(controls); push != Vec2{}) Navigate(push);

    const UISlotPanel* panel = GetFocusedPanel();
    if (panel && (!panel->IsVisible() || panel->IsSelectedInvisible())) StopNavigate();

    if (controls.IsPressUISelect()) OnPressSelect();
    if (controls.IsPressUIUse()) OnPressUse();
    if (controls.IsPressUICancel()) OnPressCancel();
    if (controls.IsPressAttack()) OnPressAttack();
}

// Moving

void KeyControlsUI::Navigate(UISlotPanel* panel, Vec2 dir) {
    const UISlot* slot = panel ? panel->GetSelectSlot() : nullptr;
    // With no selected slot there is nothing to step from, so the push picks one of the default
    // panels.
    if (!slot) return FocusDefault(dir);
    if (hops == kMostHops) return;

    // hops counts the depth of the nested calls, and is back to 0 when the outermost returns.
    ++hops;
    UISlot* neighbour = Toward(dir, slot->left, slot->right, slot->top, slot->down);
    neighbour ? NavigateTo(*neighbour, dir) : NavigateAuto(panel, dir);
    --hops;
}

void KeyControlsUI::FocusDefault(Vec2 dir) const {
    UISlotPanel* panel = Toward(dir, default_left, default_right, default_top, default_down);
    if (panel) panel->Focus();
}

void KeyControlsUI::NavigateTo(UISlot& slot, Vec2 dir) {
    UISlotPanel* panel = slot.GetParent();
    // Passes over a hidden panel by going on from its own selected slot in the same direction;
    // without a panel the push falls back to the defaults.
    if (!panel || !panel->IsVisible()) return Navigate(panel, dir);
    panel->Focus();
    panel->selection_index = slot.index;
}

void KeyControlsUI::NavigateAuto(UISlotPanel* panel, Vec2 dir) {
    if (!panel) return;
    const int old_index = panel->selection_index;
    // A row up or down is slots_per_row away: with 5 per row, 7 goes to 2 or 12, and sideways to 6
    // or 8.
    panel->selection_index += Toward(dir, -1, 1, -panel->slots_per_row, panel->slots_per_row);
    // The index already stands on the hidden slot, so the search goes on from there: with no
    // neighbours set, a push right from 3 passes a hidden 4 and reaches 5.
    if (panel->IsSelectedInvisible()) Navigate(panel, dir);
    if (panel->IsSelectedValid()) return;

    if (panel->unfocus_when_out) {
        UISlotPanel::UnfocusAll();
    } else {
        panel->selection_index = old_index;
    }
}

void KeyControlsUI::StopNavigate() {
    ActionMenu::HideAll();
    UISlotPanel::UnfocusAll();
}

// Pressing

void KeyControlsUI::OnPressSelect() {
    if (UISlot* slot = GetSelectedSlot()) slot->KeyPressAccept();
    // Not one that is still fading in: this very press may have opened it.
    if (ReadPanel* note = ReadPanel::Get(0); note && note->IsFullyVisible()) note->Hide();
}

void KeyControlsUI::OnPressUse() {
    if (UISlot* slot = GetSelectedSlot()) slot->KeyPressUse();
}

void KeyControlsUI::OnPressCancel() {
    if (UISlot* slot = GetSelectedSlot()) slot->KeyPressCancel();
    // Cancel closes a note even while it fades in, which select does not.
    if (ReadPanel* note = ReadPanel::Get(0); note && note->IsVisible()) note->Hide();
}

void KeyControlsUI::OnPressAttack() {
    const UISlotPanel* panel = GetFocusedPanel();
    // Casting a null panel gives null, so this also returns when nothing is focused.
    if (!dynamic_cast<const InventoryPanel*>(panel) && !dynamic_cast<const EquipPanel*>(panel)) {
        return;
    }
    ItemSlotPanel::CancelSelectionAll();
    UISlotPanel::UnfocusAll();
}

// Where the cursor is

UISlotPanel* KeyControlsUI::GetFocusedPanel() {
    return UISlotPanel::GetFocusedPanel();
}

UISlot* KeyControlsUI::GetSelectedSlot() {
    const UISlotPanel* panel = GetFocusedPanel();
    return panel ? panel->GetSelectSlot() : nullptr;
}

int KeyControlsUI::GetSelectedIndex() {
    const UISlotPanel* panel = GetFocusedPanel();
    return panel ? panel->selection_index : -1;
}

bool KeyControlsUI::IsActionSelector() {
    return ActionMenu::IsAnyOnScreen();
}

bool KeyControlsUI::IsPanelFocusItem() {
    const auto* slot = dynamic_cast<const ItemSlot*>(GetSelectedSlot());
    return slot && slot->GetItem();
}

bool KeyControlsUI::IsGamePad() {
    return PlayerControls::IsAnyGamePad();
}

}  // namespace Thistlewake
