#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

class UISlot;
class UISlotPanel;

/// Moves the gamepad's cursor from slot to slot and panel to panel, and hands its presses to the
/// slot under it. The panels themselves keep the focus. Idle without gamepad controls.
class KeyControlsUI : public engine::Component {
public:
    using Vec2 = engine::Vec2;

    /// Where a push in that direction leads while no panel has the focus.
    engine::Ref<UISlotPanel> default_top, default_down, default_left, default_right;

    void Describe(engine::Fields& fields) override;

    static KeyControlsUI* Get() { return engine::Instance<KeyControlsUI>(); }

    void Navigate(Vec2 dir) { Navigate(GetFocusedPanel(), dir); }
    /// To the selected slot's own neighbour if it has one, and otherwise along the grid.
    void Navigate(UISlotPanel* panel, Vec2 dir);
    /// A slot whose panel is hidden passes the cursor on.
    void NavigateTo(UISlot& slot, Vec2 dir);
    /// Along the grid, past hidden slots.
    void NavigateAuto(UISlotPanel* panel, Vec2 dir);
    static void StopNavigate();

    void OnPressSelect();
    void OnPressUse();
    void OnPressCancel();
    /// Leaves the pockets or the equipment.
    void OnPressAttack();

    static UISlotPanel* GetFocusedPanel();
    static UISlot* GetSelectedSlot();
    /// -1 without a focused panel.
    static int GetSelectedIndex();
    static bool IsActionSelector();
    /// The gamepad's buttons are the interface's, not the avatar's.
    static bool IsPanelFocus() { return GetFocusedPanel() || IsActionSelector(); }
    static bool IsPanelFocusItem();
    static bool IsGamePad();

    static bool IsLeft(Vec2 dir) { return dir.x < -kDeadZone; }
    static bool IsRight(Vec2 dir) { return dir.x > kDeadZone; }
    static bool IsUp(Vec2 dir) { return dir.y > kDeadZone; }
    static bool IsDown(Vec2 dir) { return dir.y < -kDeadZone; }

private:
    static constexpr float kDeadZone = 0.1f;

    void OnCreate() override { engine::Instance<KeyControlsUI>() = this; }
    void OnFrame() override;

    void FocusDefault(Vec2 dir) const;

    int hops = 0;  ///< Hidden slots and panels that the present push has gone through.
};

}  // namespace Thistlewake
