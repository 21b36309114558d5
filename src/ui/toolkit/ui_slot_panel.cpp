/*
 * Numbers its slots, passes their events on as its own, and calls RefreshPanel at intervals while
 * shown. Listeners can thus subscribe once to the panel and learn the slot from the event. Focus
 * is a flag on each panel, and Focus clears it on all the others first, so that gamepad input has
 * one panel to go to.
 */
#include "ui/toolkit/ui_slot_panel.h"

#include <algorithm>

#include "ui/items/item_slot.h"

namespace Thistlewake {

REGISTER_TYPE(UISlotPanel);

void UISlotPanel::Describe(engine::Fields& fields) {
    UIPanel::Describe(fields);
    fields("refresh_rate", refresh_rate);
    fields("slots_per_row", slots_per_row);
    fields("slots", slots);
    fields("unfocus_when_out", unfocus_when_out);
}

void UISlotPanel::OnCreate() {
    UIPanel::OnCreate();
    engine::Live<UISlotPanel>().Add(*this);
    if (slots.empty()) {
        for (UISlot* slot : Object().FindAllInChildren<UISlot>(engine::Search::All)) {
            // A slot inside a nested panel belongs to that panel, so it is left out here.
            if (slot->Object().FindInParents<UISlotPanel>() == this) slots.emplace_back(slot);
        }
    }
    int index = 0;
    for (UISlot* slot : slots) {
        // Indices follow the order of the list and replace any set before.
        slot->index = index++;
        Relay(*slot);
    }
}

void UISlotPanel::Relay(UISlot& slot) {
    const auto relay = [this](auto& from, auto& to) {
        // Holding the target by reference is sound because it is a member of this panel, which is
        // also the subscriber.
        from.Subscribe(*this, [&to](auto&... involved) { to.Raise(involved...); });
    };
    relay(slot.onClick, onClickSlot);
    relay(slot.onClickRight, onRightClickSlot);
    relay(slot.onClickLong, onLongClickSlot);
    relay(slot.onClickDouble, onDoubleClickSlot);
    relay(slot.onDragStart, onDragStart);
    relay(slot.onDragEnd, onDragEnd);
    relay(slot.onDragTo, onDragTo);
    relay(slot.onPressAccept, onPressAccept);
    relay(slot.onPressCancel, onPressCancel);
    relay(slot.onPressUse, onPressUse);
}

void UISlotPanel::OnFrame() {
    UIPanel::OnFrame();
    timer += engine::FrameTime();
    // The timer is not reset while the panel is hidden, so an overdue redraw comes in the first
    // visible frame.
    if (!IsVisible() || timer <= refresh_rate) return;
    timer = 0;
    SlowUpdate();
}

void UISlotPanel::Focus() {
    UnfocusAll();
    focused = true;
    // An earlier selection is kept if its slot still exists.
    if (!GetSelectSlot() && !slots.empty()) selection_index = slots.front()->index;
}

void UISlotPanel::UnfocusAll() {
    for (UISlotPanel& panel : GetAll()) panel.focused = false;
}

UISlotPanel* UISlotPanel::GetFocusedPanel() {
    return GetAll().Find([](const UISlotPanel& panel) { return panel.focused; });
}

UISlot* UISlotPanel::GetSlot(int index) const {
    for (UISlot* slot : slots) {
        if (slot && slot->index == index) return slot;
    }
    return nullptr;
}

ItemSlot* UISlotPanel::GetDragSlot() const {
    for (UISlot* slot : slots) {
        // A dragged slot that is not an ItemSlot gives null.
        if (slot && slot->IsDrag()) return dynamic_cast<ItemSlot*>(slot);
    }
    return nullptr;
}

void UISlotPanel::PressSlot(int index) {
    // Raises the panel's event directly, so those subscribed to the slot's own onPressAccept hear
    // nothing.
    if (UISlot* slot = GetSlot(index)) onPressAccept.Raise(*slot);
}

bool UISlotPanel::IsSelectedInvisible() const {
    const UISlot* slot = GetSelectSlot();
    return slot && !slot->IsVisible();
}

bool UISlotPanel::IsSelectedValid() const {
    const UISlot* slot = GetSelectSlot();
    return slot && slot->IsVisible();
}

int UISlotPanel::CountActiveSlots() const {
    return static_cast<int>(
        std::ranges::count_if(slots, [](const UISlot* slot) { return slot && slot->IsShown(); }));
}

void UISlotPanel::HideSlots() {
    // Slots go off in their next frame, so a redraw can hide all and show again those it needs.
    for (const auto& slot : slots) slot->Hide();
}

void UISlotPanel::UnselectSlots() {
    for (const auto& slot : slots) slot->UnselectSlot();
}

}  // namespace Thistlewake
