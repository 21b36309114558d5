/*
 * Draws one slot: icon, count, title, durability, filter and highlight. Content comes in through
 * `SetSlot`, which has `SetSlotCustom` reset every part before it records the item.
 * `SetDurability` and `SetFilter` add to that, so they have to be called after it. Questions about
 * the inventory go the other way, up to the parent panel.
 */
#include "ui/items/item_slot.h"

#include "core/data/item_data.h"
#include "engine/animation/animator.h"
#include "engine/widgets/graphic.h"
#include "ui/items/item_slot_panel.h"
#include "ui/the_ui.h"

namespace Thistlewake {
namespace {

constexpr float kHoverOpacity = 0.8f;

// Accepts null, so callers need not check the optional parts one by one.
void Enable(engine::Component* part, bool on) {
    if (part) part->SetEnabled(on);
}

}  // namespace

REGISTER_TYPE(ItemSlot);
REGISTER_TYPE(EquipSlotUI);

void ItemSlot::Describe(engine::Fields& fields) {
    UISlot::Describe(fields);
    fields("icon", icon);
    fields("value", value);
    fields("title", title);
    fields("dura", dura);
    fields("default_icon", default_icon);
    fields("highlight", highlight);
    fields("filter", filter);
}

void ItemSlot::OnCreate() {
    UISlot::OnCreate();
    animator = Find<engine::Animator>();
    // Kept apart because `OnFrame` overwrites the alpha; scaling that value in place would fade
    // the highlight further with each hovered frame.
    if (highlight) highlight_opacity = highlight->color.a;
    Enable(highlight, false);
    Enable(dura, false);
}

void ItemSlot::OnFrame() {
    UISlot::OnFrame();
    if (!highlight) return;
    highlight->SetEnabled(selected || key_hover);
    // An original opacity of 0.5 stays 0.5 when selected and becomes 0.4 when only hovered.
    highlight->color.a = highlight_opacity * (selected ? 1 : kHoverOpacity);
}

void ItemSlot::SetSlot(const CraftData* craftable, int count, bool is_selected) {
    if (!craftable) {
        SetSlotCustom(nullptr, "", 0);
        // An empty slot stays on screen with its default icon, which `SetSlotCustom` has just
        // switched off, so the order matters.
        Enable(default_icon, true);
        return;
    }
    // Has to be worked out before `SetSlotCustom` clears `item` and overwrites `quantity`, or
    // every refresh would count as a change. Any difference counts, so a stack that drops from 5
    // to 3 animates as well.
    const bool has_changed = craftable != item || count != quantity;
    SetSlotCustom(craftable->icon, craftable->title, count, is_selected);
    item = craftable;
    if (has_changed) AnimateGain();
}

void ItemSlot::SetSlotCustom(const engine::Sprite* sprite, const std::string& text, int count,
                             bool is_selected) {
    item = nullptr;
    quantity = count;
    durability = 0;
    icon->sprite = sprite;
    icon->SetEnabled(sprite != nullptr);
    value->text = std::to_string(count);
    // A count of 0 or 1 is written but not shown.
    value->SetEnabled(count > 1);
    if (title) title->text = text;
    is_selected ? Select() : Unselect();
    Enable(default_icon, false);
    Enable(dura, false);
    Enable(filter, false);
    Show();
}

void ItemSlot::Clear() {
    item = nullptr;
    quantity = 0;
    Hide();
}

void ItemSlot::SetDurability(int percent, bool show_value) {
    durability = static_cast<float>(percent);
    if (dura) dura->text = std::to_string(percent) + "%";
    Enable(dura, show_value);
}

// Levels above `kNoFilter` show the filter, in red from `kRedFilter` up and in yellow below that.
void ItemSlot::SetFilter(int level) {
    Enable(filter, level > kNoFilter);
    if (const TheUI* ui = TheUI::Get(); ui && filter) {
        filter->color = level >= kRedFilter ? ui->filter_red : ui->filter_yellow;
    }
}

void ItemSlot::ShowTitle() {
    Enable(title, true);
}

void ItemSlot::Select() {
    selected = true;
    ShowTitle();
}

void ItemSlot::Unselect() {
    selected = false;
    Enable(title, false);
}

void ItemSlot::AnimateGain() {
    if (animator) animator->SetTrigger("Gain");
}

const ItemData* ItemSlot::GetItem() const {
    return item ? item->GetItem() : nullptr;
}

// Null when the parent is not an item panel; the inventory getters below then return null or an
// empty id.
ItemSlotPanel* ItemSlot::GetItemPanel() const {
    return dynamic_cast<ItemSlotPanel*>(GetParent());
}

std::shared_ptr<InventoryData> ItemSlot::GetInventory() const {
    const ItemSlotPanel* panel = GetItemPanel();
    return panel ? panel->GetInventory() : nullptr;
}

std::string ItemSlot::GetInventoryUID() const {
    const ItemSlotPanel* panel = GetItemPanel();
    return panel ? panel->GetInventoryUID() : "";
}

std::shared_ptr<InventoryItemData> ItemSlot::GetInventoryItem() const {
    return GetSlot().GetInventoryItem();
}

void EquipSlotUI::Describe(engine::Fields& fields) {
    ItemSlot::Describe(fields);
    fields("equip_slot", equip_slot);
}

void EquipSlotUI::OnBegin() {
    ItemSlot::OnBegin();
    // Set after the base step, so the number of the equipment slot is what `index` ends up
    // holding.
    index = static_cast<int>(equip_slot);
}

}  // namespace Thistlewake
