#pragma once

#include "engine/input/key.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
struct PointerEvent;
class Widget;
}  // namespace engine

namespace Thistlewake {

class UISlotPanel;

/// A cell of a grid or an entry of a menu. Beside a `PointerTrigger` it tells clicks, long presses
/// and drags apart, and a click counts as the pointer goes down. Beside a `Button` it only clicks.
class UISlot : public engine::Component {
public:
    /// How near to a slot's middle a drag must end, in canvas units.
    static constexpr float kDropRange = 50;

    engine::Ref<UISlot> top, down, left, right;  ///< Neighbours for the gamepad.
    int index = -1;                              ///< Given by the panel.

    engine::Event<UISlot&> onClick, onClickRight, onClickLong, onClickDouble;
    engine::Event<UISlot&> onDragStart, onDragEnd;
    engine::Event<UISlot&, UISlot&> onDragTo;  ///< This slot, and the one it was dropped on.
    engine::Event<UISlot&> onPressKey;         ///< The first ten slots answer to 1 to 9 and 0.
    engine::Event<UISlot&> onPressAccept, onPressCancel, onPressUse;

    void Describe(engine::Fields& fields) override;

    void Show();
    /// The object goes off in the slot's next frame, so a redraw does not interrupt a gesture.
    void Hide() { active = false; }
    /// Neither switched off nor about to be.
    bool IsShown() const { return active && Object().IsActiveSelf(); }
    bool IsVisible() const;

    void SelectSlot() { selected = true; }
    void UnselectSlot() { selected = false; }
    void SetSelected(bool on) { selected = on; }
    bool IsSelected() const { return selected; }
    bool IsDrag() const { return is_dragging; }

    void ClickSlot() { onClick.Raise(*this); }
    void ClickRightSlot() { onClickRight.Raise(*this); }
    void KeyPressAccept() { onPressAccept.Raise(*this); }
    void KeyPressCancel() { onPressCancel.Raise(*this); }
    void KeyPressUse() { onPressUse.Raise(*this); }

    engine::Widget* GetRect() const;
    UISlotPanel* GetParent() const;

    static const engine::LiveList<UISlot>& GetAll() { return engine::Live<UISlot>(); }
    static UISlot* GetDrag();
    /// `anchor_pos` is on the gameplay canvas.
    static UISlot* GetNearestActive(engine::Vec2 anchor_pos, float range);
    /// The slot on which a drag would end now.
    static UISlot* GetDropTarget();

protected:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;
    void OnDeactivate() override;

    engine::Ref<engine::Button> button;
    bool selected = false;
    bool key_hover = false;  ///< The gamepad's cursor is here.

private:
    void OnDown(const engine::PointerEvent& event);
    void OnUp();
    void OnExit();
    void TimeGestures();
    bool IsKeyPressed() const;

    engine::Ref<engine::Widget> rect;
    engine::Ref<UISlotPanel> parent;
    bool active = true;
    bool is_holding = false;
    bool is_dragging = false;
    float holding_timer = 0;
    float double_timer = 0;  ///< Below zero while a second press would be a double click.
};

/// An on-screen button that stands for a key.
class ActionPickupButton : public UISlot {
public:
    engine::Key action_key = engine::Key::Space;

    void Describe(engine::Fields& fields) override;
};

}  // namespace Thistlewake
