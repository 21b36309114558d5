/*
 * Lets a gamepad step through upright menus whose entries share a group name. Creation puts each
 * entry in a live list and settles which one leads. When the leader begins, it sorts its group by
 * height into `group_list`; from then on it alone turns presses into a selection, a click and a
 * visible arrow. The other entries just hold an index and an arrow for it to switch.
 */
#include "ui/gamepad/menu_button.h"

#include <algorithm>
#include <functional>

#include "engine/assets/object_template.h"
#include "engine/scene/scene.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/widget.h"
#include "player/controls/player_controls.h"

namespace Thistlewake {

REGISTER_TYPE(MenuButton);

void MenuButton::Describe(engine::Fields& fields) {
    UISlot::Describe(fields);
    fields("group", group);
    fields("menu_arrow", menu_arrow);
    fields("starting", starting);
}

void MenuButton::OnCreate() {
    UISlot::OnCreate();
    // Has to be settled before this entry joins the live list below, or the group would not be
    // empty even for its first entry and nobody would lead.
    is_leader = GetGroup(group).empty();
    engine::Live<MenuButton>().Add(*this);
    if (menu_arrow) AddArrow();
}

void MenuButton::AddArrow() {
    arrow = engine::Instantiate(*menu_arrow, &Object());
    auto& place = arrow->Require<engine::Widget>();
    place.anchor = engine::Anchor::Left;
    place.pivot = engine::FractionOf(engine::Anchor::Right);
    SetArrow(false);
}

void MenuButton::OnBegin() {
    UISlot::OnBegin();
    if (!is_leader) return;

    std::vector<MenuButton*> entries = GetGroup(group);
    // Descending height puts the top entry at index 0. Entries of equal height keep the order in
    // which they were found.
    std::ranges::stable_sort(entries, std::greater{}, &MenuButton::Height);
    for (MenuButton* entry : entries) {
        entry->index = static_cast<int>(group_list.size());
        if (entry->starting) selection = entry->index;
        group_list.emplace_back(entry);
    }
    if (const MenuButton* start = GetGroupStart(group)) start_index = start->index;
}

float MenuButton::Height() const {
    return GetRect() ? GetRect()->CanvasPosition().y : 0;
}

void MenuButton::OnFrame() {
    UISlot::OnFrame();
    if (!is_leader || !PlayerControls::IsAnyGamePad()) return;
    if (IsVisible()) {
        FollowGamepad();
    } else {
        // While the menu is hidden the cursor goes back to its start, ready for the next opening.
        selection = start_index;
    }
}

void MenuButton::FollowGamepad() {
    const PlayerControls& controls = *PlayerControls::Get();
    const int step = controls.IsMenuPressDown() - controls.IsMenuPressUp();
    // The ends do not wrap: with three entries, a press down at index 2 gives 3 and is clamped
    // back to 2. Up and down together cancel out.
    selection = engine::Clamp(selection + step, 0, static_cast<int>(group_list.size()) - 1);
    if (MenuButton* chosen = group_list[selection]; chosen && controls.IsPressMenuAccept()) {
        chosen->Click();
    }
    for (MenuButton* entry : group_list) {
        if (entry) entry->SetArrow(entry->index == selection);
    }
}

void MenuButton::Click() {
    if (button) button->Click();
}

void MenuButton::SetArrow(bool visible) {
    if (arrow) arrow->SetActive(visible);
}

std::vector<MenuButton*> MenuButton::GetGroup(const std::string& group) {
    return engine::Live<MenuButton>().FindAll(
        [&](const MenuButton& entry) { return entry.group == group; });
}

MenuButton* MenuButton::GetGroupStart(const std::string& group) {
    return engine::Live<MenuButton>().Find(
        [&](const MenuButton& entry) { return entry.group == group && entry.starting; });
}

}  // namespace Thistlewake
