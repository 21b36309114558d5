/*
 * Two menus share the ActionMenu base, which fills a fixed set of buttons with the actions that
 * can be done now, and handles clicks, accept and cancel. Each subclass stores its target first
 * and then calls Open, which comes back through the virtual RefreshSelector to list the actions. A
 * click ends in the subclass's OnClickAction, which hides the menu and has the player do the
 * action. Every frame the menus also check whether their target still holds, and close if not.
 */
#include "ui/actions/action_selector.h"

#include "core/data/item_data.h"
#include "engine/animation/animator.h"
#include "engine/graphics/screen.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/pointer.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/the_camera.h"
#include "player/player_character.h"
#include "ui/items/item_slot_panel.h"
#include "ui/player_ui.h"
#include "ui/the_ui.h"
#include "world/actions/s_action.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

/// In use ranges: how far one may walk before the world menu closes.
constexpr float kLeaveRange = 1.2f;

/// The middle of a menu that stands on a slot of the bottom row, or else at the slot's inner side,
/// and wholly on the screen. In pixels.
engine::Vec2 PlaceNextTo(engine::Rect slot, engine::Vec2 size) {
    const engine::Vec2 screen = engine::ScreenSize();
    const engine::Vec2 half = size / 2;
    engine::Vec2 middle = slot.Center();
    // Screen y grows upwards. A slot 60 pixels high whose lower edge is at 10 counts as bottom
    // row, since 10 < 60, and the menu's lower edge goes on the slot's top.
    if (slot.min.y < slot.Size().y) {
        middle.y = slot.max.y + half.y;
    } else {
        // The menu opens towards the middle of the screen. On a screen 1000 wide, a slot from 800
        // to 860 and a menu 200 wide give a middle of 800 - 100 = 700, so the menu covers 600 to
        // 800.
        middle.x = middle.x > screen.x / 2 ? slot.min.x - half.x : slot.max.x + half.x;
        middle.y = slot.max.y - half.y;
    }
    // Half the menu's size is kept free at each edge: in that example, x stays within 100 to 900.
    return {engine::Clamp(middle.x, half.x, screen.x - half.x),
            engine::Clamp(middle.y, half.y, screen.y - half.y)};
}

}  // namespace

REGISTER_TYPE(ActionSelectorButton);
REGISTER_TYPE(ActionSelector);
REGISTER_TYPE(ActionSelectorUI);

void ActionSelectorButton::Describe(engine::Fields& fields) {
    UISlot::Describe(fields);
    fields("title", title);
    fields("highlight", highlight);
}

void ActionSelectorButton::OnCreate() {
    UISlot::OnCreate();
    if (highlight) highlight->SetEnabled(false);
}

void ActionSelectorButton::OnFrame() {
    UISlot::OnFrame();
    if (highlight) highlight->SetEnabled(key_hover);
}

void ActionSelectorButton::SetButton(const SAction& offered) {
    // Only the address is kept, so the action has to outlive its use by this button.
    action = &offered;
    title->text = offered.title;
    Show();
}

// Both menus

void ActionMenu::OnCreate() {
    UISlotPanel::OnCreate();
    engine::Live<ActionMenu>().Add(*this);
    animator = Find<engine::Animator>();
    Object().SetActive(false);
}

void ActionMenu::OnBegin() {
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        mouse->onRightClick.Subscribe(*this, &ActionMenu::OnMouseClick);
    }
    onClickSlot.Subscribe(*this, &ActionMenu::OnClick);
    onPressAccept.Subscribe(*this, &ActionMenu::OnAccept);
    // OnCancel is virtual, so the item menu also drops the slot selection here.
    onPressCancel.Subscribe(*this, [this](UISlot&) { OnCancel(); });
    onPressUse.Subscribe(*this, [this](UISlot&) { OnCancel(); });
}

// Shows buttons but hides none, so callers run HideSlots first. Actions left over when the buttons
// run out are not offered, and a skipped action uses up no button.
void ActionMenu::List(std::span<const SAction* const> actions,
                      engine::FunctionRef<bool(const SAction&)> can_do) {
    const auto buttons = SlotsOf<ActionSelectorButton>();
    auto button = buttons.begin();
    for (const SAction* action : actions) {
        if (button == buttons.end()) break;
        if (action && !action->IsAuto() && can_do(*action)) (*button++)->SetButton(*action);
    }
}

void ActionMenu::Open() {
    // Reads the target through the subclass, which must have stored it by now.
    RefreshSelector();
    if (animator) animator->Rebind();
    selection_index = 0;
    UISlotPanel::Show();
}

void ActionMenu::Hide(bool instant) {
    // HideAll reaches closed menus too; without this they would get a "Hide" trigger that belongs
    // to no closing.
    if (!IsVisible()) return;
    UISlotPanel::Hide(instant);
    if (animator) animator->SetTrigger("Hide");
}

void ActionMenu::OnClick(UISlot& button) {
    if (auto* chosen = dynamic_cast<ActionSelectorButton*>(&button)) {
        OnClickAction(chosen->GetAction());
    }
}

void ActionMenu::OnAccept(UISlot& button) {
    OnClick(button);
    UnfocusAll();
}

void ActionMenu::HideAll() {
    for (ActionMenu& menu : engine::Live<ActionMenu>()) menu.Hide();
}

bool ActionMenu::IsAnyOnScreen() {
    // A menu that has been told to hide still counts until it is fully hidden.
    return engine::Live<ActionMenu>().Find([](ActionMenu& menu) { return !menu.IsFullyHidden(); });
}

// The world menu

void ActionSelector::OnCreate() {
    ActionMenu::OnCreate();
    engine::Instance<ActionSelector>() = this;
}

void ActionSelector::Show(PlayerCharacter* user, Selectable* target, engine::Vec3 pos) {
    if (!user || !target || user != PlayerCharacter::GetSelf()) return;
    // Asking again for the open target changes nothing: the animation does not restart, and the
    // menu and its reach stay tied to the first position.
    if (IsVisible() && select.Get() == target && character.Get() == user) return;
    character = user;
    select = target;
    interact_pos = pos;
    Object().SetPosition(pos);
    Open();
}

void ActionSelector::Hide(bool instant) {
    ActionMenu::Hide(instant);
    character = nullptr;
    select = nullptr;
}

void ActionSelector::RefreshSelector() {
    HideSlots();
    if (!select || !character) return;
    List(select->actions,
         [this](const SAction& action) { return action.CanDoAction(*character, *select); });
}

void ActionSelector::OnFrame() {
    ActionMenu::OnFrame();
    if (!IsVisible()) return;
    // A lost target or character also counts as out of reach, so the menu closes by itself when
    // either goes away.
    if (!IsInReach()) return Hide();
    if (PlayerControls::IsAnyGamePad()) FollowGamepad();
}

bool ActionSelector::IsInReach() const {
    if (!select || !character) return false;
    // Measured from the point of use, not from the object's own position. With a use range of 2,
    // the menu closes once the player is more than 2.4 away.
    const float reach = kLeaveRange * select->GetUseRange(*character);
    return Distance(interact_pos, character->Position()) <= reach;
}

void ActionSelector::FollowGamepad() {
    const TheCamera* camera = TheCamera::Get();
    // Without free rotation the menu takes the gamepad's focus. With it, the action button clicks
    // whatever menu button lies under the cursor.
    if (!camera || !camera->IsFreeRotation()) {
        if (!IsFocused()) Focus();
        return;
    }
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (!mouse || !PlayerControls::Get()->IsPressAction()) return;
    for (const engine::WidgetHit& hit : TheUI::RaycastAllUI(mouse->GetCursorPosition())) {
        auto* button = hit.object->Find<ActionSelectorButton>();
        // Once a click has hidden the menu, OnClickAction turns down any further hit of this loop.
        if (button && button->GetParent() == this) button->ClickSlot();
    }
}

void ActionSelector::OnClickAction(const SAction* action) {
    if (!IsVisible() || !action || !select || !character) return;
    character->FaceTorward(interact_pos);
    character->DoAction(action, select.Get());
    // Has to come last, because Hide clears the character and target used above.
    Hide();
}

Selectable* ActionSelector::GetSelectable() const {
    return select;
}

PlayerCharacter* ActionSelector::GetPlayer() const {
    return character;
}

// The item menu

void ActionSelectorUI::OnCreate() {
    ActionMenu::OnCreate();
    engine::Instance<ActionSelectorUI>() = this;
}

void ActionSelectorUI::OnBegin() {
    ActionMenu::OnBegin();
    // A finger has no right click to close it with.
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        mouse->onClick.Subscribe(*this, [this](engine::Vec3) {
            if (IsVisible()) OnCancel();
        });
    }
}

void ActionSelectorUI::Show(ItemSlot* target) {
    if (!target || !GetPlayer() || (IsVisible() && slot.Get() == target)) return;
    slot = target;
    Open();
    // Set after Open, as the buttons are only counted correctly once the list has been filled.
    if (animator) animator->SetBool("Solo", CountActiveSlots() == 1);
}

void ActionSelectorUI::RefreshSelector() {
    HideSlots();
    PlayerCharacter* player = GetPlayer();
    // Without an item the list stays empty; OnFrame then closes the menu.
    if (!slot || !slot->GetItem() || !player) return;
    List(slot->GetItem()->actions,
         [&](const SAction& action) { return action.CanDoAction(*player, slot->GetSlot()); });
    for (ActionSelectorButton* button : SlotsOf<ActionSelectorButton>()) {
        // Replaces the plain title from SetButton with one made for this slot. Hidden buttons are
        // passed over: they may hold an old action or none.
        if (button->IsShown()) button->title->text = button->GetAction()->TitleFor(slot->GetSlot());
    }
}

void ActionSelectorUI::OnFrame() {
    ActionMenu::OnFrame();
    if (!IsVisible()) return;
    // The chest was closed, or the last berry went bad.
    if (!slot || !slot->IsVisible() || !slot->GetInventoryItem()) return OnCancel();
    if (!PlayerControls::IsAnyGamePad() || IsFocused()) return;
    // Has to be read before Focus moves the focus here. The IsFocused check above keeps the menu
    // from recording itself.
    prev_panel = GetFocusedPanel();
    Focus();
}

// Its size is only known once the spare buttons have switched themselves off.
void ActionSelectorUI::OnLateFrame() {
    auto* widget = Find<engine::Widget>();
    if (!IsVisible() || !slot || !slot->GetRect() || !widget) return;
    widget->MoveToScreenPoint(
        PlaceNextTo(slot->GetRect()->ScreenRect(), widget->ScreenRect().Size()));
}

void ActionSelectorUI::OnClickAction(const SAction* action) {
    PlayerCharacter* player = GetPlayer();
    if (!IsVisible() || !action || !slot || !player) return;
    if (PlayerUI* hud = PlayerUI::Get(player->PlayerID())) hud->CancelSelection();
    // Hiding first is possible here, unlike in the world menu, because it leaves `slot` set for
    // the call below.
    Hide();
    player->DoAction(action, slot->GetSlot());
}

void ActionSelectorUI::OnAccept(UISlot& button) {
    ActionMenu::OnAccept(button);
    // The base has just taken the focus from everything, so the gamepad is handed back to the
    // panel it came from.
    if (prev_panel) prev_panel->Focus();
}

void ActionSelectorUI::OnCancel() {
    ItemSlotPanel::CancelSelectionAll();
    Hide();
}

PlayerCharacter* ActionSelectorUI::GetPlayer() const {
    return PlayerUI::GetPlayerOf(*this);
}

}  // namespace Thistlewake
