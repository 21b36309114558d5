/*
 * Turns raw pointer events on a slot into clicks, long presses and drags, and finds the slot where
 * a drag ends. A press starts a hold; the hold becomes a long press if it lasts, or a drag if the
 * pointer leaves first, and the release ends either. The two flags for holding and dragging carry
 * this state between the handlers and the frame update.
 */
#include "ui/toolkit/ui_slot.h"

#include <string>
#include <utility>

#include "engine/widgets/controls.h"
#include "engine/widgets/widget.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "ui/gamepad/key_controls_ui.h"
#include "ui/the_ui.h"
#include "ui/toolkit/ui_slot_panel.h"

namespace Thistlewake {
namespace {

constexpr float kDoubleClickSeconds = 0.3f;
constexpr float kLongPressSeconds = 0.5f;
constexpr int kDigitKeys = 10;

bool IsUsingMouse() {
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    return mouse && mouse->IsUsingMouse();
}

}  // namespace

REGISTER_TYPE(UISlot);
REGISTER_TYPE(ActionPickupButton);

void UISlot::Describe(engine::Fields& fields) {
    fields("top", top);
    fields("down", down);
    fields("left", left);
    fields("right", right);
}

void UISlot::OnCreate() {
    engine::Live<UISlot>().Add(*this);
    parent = Object().FindInParents<UISlotPanel>();
    rect = Find<engine::Widget>();
    button = Find<engine::Button>();
}

void UISlot::OnBegin() {
    if (auto* trigger = Find<engine::PointerTrigger>()) {
        trigger->onDown.Subscribe(*this, &UISlot::OnDown);
        trigger->onUp.Subscribe(*this, [this](const engine::PointerEvent&) { OnUp(); });
        trigger->onExit.Subscribe(*this, [this](const engine::PointerEvent&) { OnExit(); });
    }
    if (button) button->onClick.Subscribe(*this, &UISlot::ClickSlot);
}

void UISlot::OnFrame() {
    TimeGestures();
    if (onPressKey.HasSubscribers() && IsKeyPressed()) onPressKey.Raise(*this);
    // The selected index outlives the focus, so the panel must be focused too, and using the mouse
    // hides the cursor.
    key_hover = KeyControlsUI::Get() && parent && parent->IsFocused() && index >= 0 &&
                parent->selection_index == index && !IsUsingMouse();
    // Hide just clears the flag, so a Show before this point cancels it.
    if (!active) Object().SetActive(false);
}

// A slot that is off hears of no release, and must not come back still held.
void UISlot::OnDeactivate() {
    is_holding = false;
    is_dragging = false;
}

void UISlot::TimeGestures() {
    if (double_timer < 0) double_timer += engine::FrameTime();
    if (!is_holding) return;
    holding_timer += engine::FrameTime();
    if (holding_timer <= kLongPressSeconds) return;
    // Ending the hold here gives one long press per press, and leaving the slot afterwards starts
    // no drag.
    is_holding = false;
    onClickLong.Raise(*this);
}

bool UISlot::IsKeyPressed() const {
    const PlayerControls* controls = PlayerControls::Get();
    // Index 0 asks for "1", index 9 for "0", and from 10 on no key answers.
    return controls && index < kDigitKeys &&
           controls->IsPressedByName(std::to_string((index + 1) % kDigitKeys));
}

void UISlot::OnDown(const engine::PointerEvent& event) {
    is_holding = event.button == engine::MouseButton::Left;
    is_dragging = false;
    holding_timer = 0;
    if (event.button == engine::MouseButton::Right) return ClickRightSlot();
    if (event.button != engine::MouseButton::Left) return;

    const bool is_second = double_timer < 0;
    // The first press sets the timer to -0.3 and it counts up towards 0. A press 0.2 seconds later
    // finds it at -0.1 and raises the double click instead of a click. Setting it to 0 then makes
    // a third press a plain click again.
    double_timer = is_second ? 0 : -kDoubleClickSeconds;
    (is_second ? onClickDouble : onClick).Raise(*this);
}

void UISlot::OnExit() {
    // Without a held left button, leaving the slot is mere hovering.
    if (!std::exchange(is_holding, false)) return;
    is_dragging = true;
    onDragStart.Raise(*this);
}

void UISlot::OnUp() {
    is_holding = false;
    // The flag is cleared before the events go out, so their handlers no longer find this slot
    // through GetDrag. onDragEnd comes first, and comes even when there is no target.
    if (!std::exchange(is_dragging, false)) return;
    onDragEnd.Raise(*this);
    if (UISlot* target = GetDropTarget(); target && target != this) onDragTo.Raise(*this, *target);
}

void UISlot::Show() {
    active = true;
    Object().SetActive(true);
}

bool UISlot::IsVisible() const {
    // A panel that is fading out already counts as hidden, and its slots with it.
    return Object().IsActiveSelf() && (!parent || parent->IsVisible());
}

engine::Widget* UISlot::GetRect() const {
    return rect;
}

UISlotPanel* UISlot::GetParent() const {
    return parent;
}

UISlot* UISlot::GetDrag() {
    return GetAll().Find([](const UISlot& slot) { return slot.IsDrag(); });
}

UISlot* UISlot::GetNearestActive(engine::Vec2 anchor_pos, float range) {
    const TheUI* ui = TheUI::Get();
    UISlot* nearest = nullptr;
    for (UISlot& slot : GetAll()) {
        if (!ui || !slot.rect || !slot.Object().IsActive()) continue;
        const engine::Vec2 middle = ui->ScreenPointToCanvasPos(slot.rect->ScreenRect().Center());
        if (const float distance = Distance(middle, anchor_pos); distance < range) {
            // The range shrinks to the best distance so far: from 50, a slot at 30 leaves room
            // just for one nearer than 30.
            range = distance;
            nearest = &slot;
        }
    }
    return nearest;
}

UISlot* UISlot::GetDropTarget() {
    const TheUI* ui = TheUI::Get();
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (!ui || !mouse) return nullptr;
    return GetNearestActive(ui->ScreenPointToCanvasPos(mouse->GetMousePosition()), kDropRange);
}

void ActionPickupButton::Describe(engine::Fields& fields) {
    UISlot::Describe(fields);
    fields("action_key", action_key);
}

}  // namespace Thistlewake
