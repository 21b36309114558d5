#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
struct WidgetHit;
}

namespace Thistlewake {

class Selectable;

/// The mouse or the touch screen, as clicks on the world. A finger dragged on the left half of the
/// screen is a joystick, and one held on the right half turns the camera.
class PlayerControlsMouse : public engine::Component {
public:
    using Vec2 = engine::Vec2;
    using Vec3 = engine::Vec3;

    engine::LayerMask selectable_layer = engine::LayerMask::All();
    engine::LayerMask floor_layer = engine::LayerMask::Of(9);
    float mobile_joystick_sensitivity = 0.08f;  ///< In screen heights, as is the threshold.
    float mobile_joystick_threshold = 0.02f;
    float mobile_pressing_screen_right_threshold = 0.5f;  ///< Seconds.
    Vec2 touch_rotate_angle = {90, 90};
    bool is_rotate_mode = true;  ///< A finger may turn the camera.

    // Each gives the floor point; `onClick` the object's position when it hit one.
    engine::Event<Vec3> onClick;
    engine::Event<Vec3> onRightClick;
    engine::Event<Vec3> onLongClick;
    engine::Event<Vec3> onHold;
    engine::Event<Vec3> onRelease;
    engine::Event<Vec3> onClickFloor;
    engine::Event<Selectable&, Vec3> onClickObject;

    void Describe(engine::Fields& fields) override;
    static PlayerControlsMouse* Get();

    // What is under the pointer: all the time for a mouse, and for a finger while it is down.
    Vec3 GetPointingPos() const { return floor_pos; }
    std::vector<Selectable*> GetRaycastList() const;
    bool IsInRaycast(const Selectable* selectable) const;
    Selectable* GetNearestRaycastList(Vec3 pos) const;
    /// Whether the pointer is on the world right now: a hovering mouse, or a finger that is down.
    bool IsPointing() const { return is_pointing; }

    Vec2 GetMousePosition() const;
    Vec2 GetScreenPos() const;
    Vec2 GetClampMousePos() const;
    /// The middle of the screen while the cursor is hidden.
    Vec2 GetCursorPosition() const;
    engine::Ray GetMouseCameraRay() const;
    Vec3 GetMouseWorldPosition() const;
    bool IsMouseOverUI() const;
    bool IsMouseOverUI(std::vector<engine::WidgetHit>& hits) const;
    bool IsMouseInsideCamera() const;
    bool IsInGameplay() const { return !IsMouseOverUI() && IsMouseInsideCamera(); }

    bool HasMouse() const { return has_mouse; }
    bool IsUsingMouse() const { return IsMovingMouse(1); }
    bool IsMovingMouse(float offset = 0.1f) const { return using_timer <= offset; }
    float GetTimeSinceLastMouseMove() const { return using_timer; }
    bool IsMouseHold() const { return mouse_hold_left; }
    bool IsMouseHoldRight() const { return mouse_hold_right; }
    /// Held anywhere, also over the interface.
    bool IsMouseHoldUI() const;
    float GetMouseHoldDuration() const { return hold_total_timer; }
    float GetMouseScroll() const { return mouse_scroll; }
    Vec2 GetMouseDelta() const { return mouse_delta; }

    bool IsJoystickActive() const { return joystick_active; }
    Vec2 GetJoystickPos() const { return joystick_pos; }
    Vec2 GetJoystickDir() const { return joystick_dir; }

    /// A finger is turning the camera.
    bool IsRotateMode() const;
    float GetTouchHorizontalRotate() const { return touch_rotate.x; }
    float GetTouchVerticalRotate() const { return touch_rotate.y; }
    bool IsDoubleTouch() const;
    bool IsTouchLeftScreen() const;
    int FindTouchRightScreenIndex() const;

private:
    void OnCreate() override;
    void OnFrame() override;

    void UpdateButtons();
    void UpdateUse();
    void UpdateHold();
    void UpdateJoystick();
    void UpdateTouchRotation();
    void RotateByTouch(Vec2 position);

    void Click();
    void RaycastSelectables();
    void RaycastFloorPos();
    void ClearHover();

    std::vector<engine::Ref<Selectable>> raycast_list;
    Vec3 floor_pos;
    bool is_pointing = false;

    float mouse_scroll = 0;
    Vec2 mouse_delta;
    Vec2 last_pos;
    float using_timer = 1;
    bool has_mouse = false;
    bool mouse_hold_left = false;
    bool mouse_hold_right = false;

    Vec2 hold_start;
    float hold_timer = 0;
    float hold_total_timer = 0;
    bool is_holding = false;
    bool can_long_click = false;
    bool pressed_on_ui = false;

    Vec2 joystick_pos;
    Vec2 joystick_dir;
    bool joystick_down = false;
    bool joystick_active = false;

    Vec2 touch_rotate;
    std::optional<int64_t> rotate_finger;
    std::optional<Vec2> prev_rotate_touch;
    float pressing_right_screen_time = 0;
    double cancel_press_right_screen_time = -std::numeric_limits<double>::infinity();
};

}  // namespace Thistlewake
