/*
 * Lets a player choose a recipe in two steps: a tab in CraftPanel opens its group in
 * CraftSubPanel, and a cell there opens the CraftInfoPanel. Mouse clicks reach OnClick by
 * subscription, and the gamepad's cursor reaches the same OnClick through RefreshPanel and
 * OpenSlotAtCursor. Closing runs down the same chain, so hiding the recipe list also hides the
 * recipe's details. CraftSubPanel's current_category is the shared state: tabs read it to light up
 * and to tell a second click from a first.
 */
#include "ui/crafting/craft_panel.h"

#include <algorithm>
#include <tuple>

#include "core/data/craft_data.h"
#include "core/data/group_data.h"
#include "engine/animation/animator.h"
#include "engine/widgets/graphic.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/items/player_character_craft.h"
#include "player/player_character.h"
#include "ui/crafting/craft_info_panel.h"
#include "ui/items/item_slot.h"
#include "ui/player_ui.h"
#include "ui/the_ui.h"
#include "world/building/craft_station.h"

namespace Thistlewake {
namespace {

void HideRecipe() {
    if (CraftInfoPanel* recipe = CraftInfoPanel::Get()) recipe->Hide();
}

}  // namespace

REGISTER_TYPE(CategorySlot);
REGISTER_TYPE(CraftPanel);
REGISTER_TYPE(CraftSubPanel);

void CategorySlot::Describe(engine::Fields& fields) {
    UISlot::Describe(fields);
    fields("group", group);
    fields("icon", icon);
    fields("highlight", highlight);
}

void CategorySlot::OnBegin() {
    UISlot::OnBegin();
    if (group && group->icon) icon->sprite = group->icon;
}

void CategorySlot::OnFrame() {
    UISlot::OnFrame();
    const CraftSubPanel* recipes = CraftSubPanel::Get();
    // Polled each frame, so a tab goes dark by itself once CraftSubPanel::Hide clears the
    // category. A tab without a group must not match the null category of a closed list.
    const bool is_open = group && recipes && recipes->GetCurrentCategory() == group;
    if (highlight) highlight->SetEnabled(selected || key_hover || is_open);
}

void CategorySlot::SetSlot(const GroupData& category) {
    group = &category;
    icon->sprite = category.icon;
    icon->SetEnabled(category.icon != nullptr);
    Show();
}

// Both lists

void CraftList::Describe(engine::Fields& fields) {
    UISlotPanel::Describe(fields);
    fields("animator", animator);
}

void CraftList::OnCreate() {
    UISlotPanel::OnCreate();
    onClickSlot.Subscribe(*this, &CraftList::OnClick);
    onPressAccept.Subscribe(*this, &CraftList::OnAccept);
    onPressCancel.Subscribe(*this, &CraftList::OnCancel);
    UpdateAnimator();
}

void CraftList::UpdateAnimator() {
    if (animator) animator->SetBool("Visible", IsVisible());
}

bool CraftList::OpenSlotAtCursor(bool is_open) {
    // Keeps the cursor within the active slots: with 5 of them, 7 becomes 4. With none the upper
    // bound is -1 and the result 0, so the slot found there must still pass IsShown below.
    selection_index = std::max(0, std::min(selection_index, CountActiveSlots() - 1));
    UISlot* slot = GetSelectSlot();
    // OnClick closes what is already open, so repeating it on each refresh for an unmoved cursor
    // would flick the list open and shut. If nothing is open, the same slot may open again.
    if (!slot || !slot->IsShown() || (slot == prev_slot.Get() && is_open)) return false;
    OnClick(*slot);
    prev_slot = slot;
    return true;
}

PlayerCharacter* CraftList::GetPlayer() const {
    return PlayerUI::GetPlayerOf(*this);
}

// The categories

void CraftPanel::OnCreate() {
    CraftList::OnCreate();
    engine::Instance<CraftPanel>() = this;
}

void CraftPanel::OnBegin() {
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        // The first kind of click drops just the recipe; a right click also clears the tab's mark,
        // yet leaves the recipe list open.
        mouse->onClick.Subscribe(*this, [this](engine::Vec3) { CancelSubSelection(); });
        mouse->onRightClick.Subscribe(*this, [this](engine::Vec3) { CancelSelection(); });
    }
    RefreshCategories();
}

void CraftPanel::OnFrame() {
    CraftList::OnFrame();
    const PlayerControls* keys = PlayerControls::Get();
    if (keys && !keys->IsGamePad() && (keys->IsPressAction() || keys->IsPressAttack())) {
        CancelSubSelection();
    }
}

void CraftPanel::Show(bool instant) {
    CraftList::Show(instant);
    UpdateAnimator();
    RefreshCategories();
}

void CraftPanel::Hide(bool instant) {
    CraftList::Hide(instant);
    UpdateAnimator();
    CloseCategory();
}

void CraftPanel::RefreshCategories() {
    // HideSlots comes first because SetSlot shows the tabs it fills, and the rest must stay
    // hidden.
    HideSlots();
    CloseCategory();
    PlayerCharacter* player = GetPlayer();
    if (!player) return;

    current_staton = player->Crafting().GetCraftStation();
    const auto tabs = SlotsOf<CategorySlot>();
    auto tab = tabs.begin();
    for (const GroupData* group : player->Crafting().GetCraftGroups()) {
        if (tab == tabs.end()) break;
        // Groups with nothing craftable take up no tab: if the second of three is empty, the third
        // lands on the second tab. Groups beyond the last tab are dropped.
        if (group && !CraftData::GetAllCraftableInGroup(*player, group).empty()) {
            (*tab++)->SetSlot(*group);
        }
    }
}

void CraftPanel::RefreshPanel() {
    const PlayerCharacter* player = GetPlayer();
    // RefreshCategories records the station it used, so moving to or from one rebuilds the tabs
    // once, and closes the open category.
    if (player && player->Crafting().GetCraftStation() != current_staton.Get()) RefreshCategories();

    if (WantsFocus()) {
        Focus();
        HideRecipe();
    }
    CraftSubPanel* recipes = CraftSubPanel::Get();
    if (IsFocused() && recipes && OpenSlotAtCursor(recipes->IsVisible())) {
        // A newly opened category starts with the cursor on its first recipe, not where it stood
        // in the last one.
        recipes->selection_index = 0;
    }
}

bool CraftPanel::WantsFocus() const {
    const CraftSubPanel* recipes = CraftSubPanel::Get();
    // Focus in the recipe list counts as taken, or this panel would pull the cursor back on the
    // next refresh.
    if (IsFocused() || (recipes && recipes->IsFocused())) return false;
    if (TheUI::Get() && TheUI::Get()->IsBlockingPanelOpened()) return false;
    const PlayerCharacter* player = GetPlayer();
    return PlayerControls::IsAnyGamePad() && player && !player->Crafting().IsBuildMode();
}

void CraftPanel::OnClick(UISlot& slot) {
    const auto* tab = dynamic_cast<CategorySlot*>(&slot);
    CraftSubPanel* recipes = CraftSubPanel::Get();
    if (!tab || !recipes || !IsVisible()) return;
    if (tab->group == recipes->GetCurrentCategory()) return CloseCategory();

    UnselectSlots();
    selected_slot = slot.index;
    slot.SelectSlot();
    recipes->ShowCategory(tab->group);
}

void CraftPanel::OnAccept(UISlot&) {
    if (CraftSubPanel* recipes = CraftSubPanel::Get()) recipes->Focus();
}

void CraftPanel::OnCancel(UISlot&) {
    Toggle();
    UnfocusAll();
}

void CraftPanel::CloseCategory() {
    CancelSelection();
    if (CraftSubPanel* recipes = CraftSubPanel::Get()) recipes->Hide();
}

void CraftPanel::CancelSelection() {
    selected_slot = -1;
    UnselectSlots();
    CancelSubSelection();
}

void CraftPanel::CancelSubSelection() {
    if (CraftSubPanel* recipes = CraftSubPanel::Get()) recipes->CancelSelection();
}

// The recipes

void CraftSubPanel::Describe(engine::Fields& fields) {
    CraftList::Describe(fields);
    fields("title", title);
}

void CraftSubPanel::OnCreate() {
    CraftList::OnCreate();
    engine::Instance<CraftSubPanel>() = this;
}

void CraftSubPanel::ShowCategory(const GroupData* group) {
    // Hide clears current_category, and Show fills the cells from it, so the assignment has to
    // stand between the two.
    Hide(true);
    current_category = group;
    if (title && group) title->text = group->title;
    Show();
}

void CraftSubPanel::Show(bool instant) {
    CraftList::Show(instant);
    // RefreshCraftPanel gives up while the panel is not visible, so ShowAnim must set that first.
    ShowAnim(true);
    RefreshCraftPanel();
}

void CraftSubPanel::Hide(bool instant) {
    CraftList::Hide(instant);
    current_category = nullptr;
    HideRecipe();
    ShowAnim(false);
    if (instant && animator) animator->Rebind();
}

void CraftSubPanel::ShowAnim(bool visi) {
    SetVisible(visi);
    UpdateAnimator();
}

void CraftSubPanel::RefreshCraftPanel() {
    HideSlots();
    PlayerCharacter* player = GetPlayer();
    if (!current_category || !IsVisible() || !player) return;

    auto recipes = CraftData::GetAllCraftableInGroup(*player, current_category);
    std::ranges::stable_sort(recipes, {}, [](const CraftData* recipe) {
        // The sort order comes first and the title breaks ties: with orders 2, 1 and 1, the two 1s
        // lead, arranged by title. std::tie holds references, so no title is copied to compare it.
        return std::tie(recipe->craft_sort_order, recipe->title);
    });
    const auto cells = SlotsOf<ItemSlot>();
    for (size_t i = 0; i < std::min(recipes.size(), cells.size()); ++i) {
        cells[i]->SetSlot(recipes[i], 1);
        cells[i]->AnimateGain();
    }
}

void CraftSubPanel::RefreshPanel() {
    const PlayerCharacter* player = GetPlayer();
    const CraftInfoPanel* recipe = CraftInfoPanel::Get();
    if (!IsFocused() || !recipe || !player || player->Crafting().IsBuildMode()) return;
    OpenSlotAtCursor(recipe->IsVisible());
}

void CraftSubPanel::OnClick(UISlot& slot) {
    // Unmarks before the checks, so clicking the recipe already shown leaves nothing selected here
    // and closes its details.
    UnselectSlots();
    const auto* cell = dynamic_cast<ItemSlot*>(&slot);
    CraftInfoPanel* recipe = CraftInfoPanel::Get();
    if (!cell || !cell->GetCraftable() || !recipe || !IsVisible()) return;
    if (cell->GetCraftable() == recipe->GetData()) return recipe->Hide();

    if (PlayerUI* hud = Object().FindInParents<PlayerUI>()) hud->CancelSelection();
    slot.SelectSlot();
    recipe->ShowData(*cell->GetCraftable());
}

void CraftSubPanel::OnAccept(UISlot&) {
    if (CraftInfoPanel* recipe = CraftInfoPanel::Get()) recipe->OnClickCraft();
    const PlayerCharacter* player = GetPlayer();
    // Crafting may have put the player into build mode; the focus is then given up, and WantsFocus
    // does not take it back until that mode ends.
    if (player && player->Crafting().IsBuildMode()) UnfocusAll();
}

void CraftSubPanel::OnCancel(UISlot&) {
    CancelSelection();
    if (CraftPanel* categories = CraftPanel::Get()) categories->Focus();
}

void CraftSubPanel::CancelSelection() {
    UnselectSlots();
    HideRecipe();
}

}  // namespace Thistlewake
