/*
 * Turns the mouse or a finger into clicks, holds, a screen joystick and camera turning, and tracks
 * which objects lie under the pointer. OnFrame first casts its rays, because the events raised
 * afterwards carry the floor position and the nearest object. UpdateUse must come before
 * UpdateHold, which reads the held flag that it sets. The joystick and the turning finger come
 * last, so the button code still sees their state from the frame before.
 */
#include "player/controls/player_controls_mouse.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/widgets/pointer.h"
#include "player/controls/player_hud.h"
#include "player/controls/the_camera.h"
#include "player/items/player_character_craft.h"
#include "player/player_character.h"
#include "world/effects/transparent_behind_fx.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::FrameTime;
using engine::Input;
using engine::MouseButton;
using engine::Vec2;
using engine::Vec3;

namespace {

/// A press that strays this many pixels is a drag.
constexpr float kDragPixels = 5;
constexpr float kLongClickTime = 0.5f;
constexpr float kHoldTime = 0.2f;
constexpr float kNoClickAfterTurning = 0.5f;
// Also bounds the search in GetNearestRaycastList.
constexpr float kObjectRayLength = 99;
constexpr float kFloorRayLength = 100;

bool IsOnRightHalf(const engine::Touch& touch) {
    // The exact middle counts as right.
    return touch.position.x >= static_cast<float>(engine::ScreenWidth() / 2);
}

bool IsAvatarBusy() {
    const PlayerCharacter* player = PlayerCharacter::GetSelf();
    return player && player->IsBusy();
}

bool IsOverUI(Vec2 point) {
    return !engine::RaycastWidgets(point).empty();
}

}  // namespace

REGISTER_TYPE(PlayerControlsMouse);

void PlayerControlsMouse::Describe(engine::Fields& fields) {
    fields("selectable_layer", selectable_layer);
    fields("floor_layer", floor_layer);
    fields("mobile_joystick_sensitivity", mobile_joystick_sensitivity);
    fields("mobile_joystick_threshold", mobile_joystick_threshold);
    fields("mobile_pressing_screen_right_threshold", mobile_pressing_screen_right_threshold);
    fields("touch_rotate_angle", touch_rotate_angle);
    fields("is_rotate_mode", is_rotate_mode);
}

PlayerControlsMouse* PlayerControlsMouse::Get() {
    return engine::Instance<PlayerControlsMouse>();
}

void PlayerControlsMouse::OnCreate() {
    engine::Instance<PlayerControlsMouse>() = this;
    // Starting from the present position keeps the first frame from counting as a movement.
    last_pos = GetMousePosition();
}

void PlayerControlsMouse::OnFrame() {
    const Input& input = Input::Get();
    // A finger has a position only while it touches. The frame of its release is included, or the
    // click that is raised then would be lost.
    const bool has_pointer = input.IsPointerMouse() || input.IsHeld(MouseButton::Left) ||
                             input.WasReleased(MouseButton::Left);
    is_pointing = has_pointer && IsInGameplay();
    if (is_pointing) {
        RaycastSelectables();
        RaycastFloorPos();
    } else {
        ClearHover();
    }

    UpdateButtons();
    UpdateUse();
    UpdateHold();
    UpdateJoystick();
    UpdateTouchRotation();
}

void PlayerControlsMouse::UpdateButtons() {
    const Input& input = Input::Get();
    if (input.WasPressed(MouseButton::Left)) {
        hold_start = GetMousePosition();
        pressed_on_ui = !is_pointing;
        if (is_pointing && !IsRotateMode()) {
            is_holding = can_long_click = true;
            hold_timer = hold_total_timer = 0;
        }
    }

    // A tap on a button can close its panel, and must not then fall through to the world. What is
    // dragged out of a panel is meant for the world, but must not cancel the act that it has begun.
    const bool was_for_ui =
        pressed_on_ui && (Distance(GetMousePosition(), hold_start) < kDragPixels || IsAvatarBusy());
    // A press on a panel released 3 pixels away is ignored. Released 40 pixels away over the
    // world, it passes, provided that the avatar is not busy.
    if (input.WasReleased(MouseButton::Left) && is_pointing && !was_for_ui) {
        const bool was_turning =
            IsRotateMode() ||
            engine::Time() - cancel_press_right_screen_time <= kNoClickAfterTurning;
        // Letting go of the joystick is no click: UpdateJoystick clears joystick_active only later
        // in this frame. The release event is raised all the same.
        if (!was_turning && !joystick_active) Click();
        onRelease.Raise(floor_pos);
    }

    if (input.WasPressed(MouseButton::Right) && is_pointing && !IsRotateMode())
        onRightClick.Raise(floor_pos);
}

void PlayerControlsMouse::Click() {
    // Nearest means nearest to the floor point under the pointer, not to the camera.
    if (Selectable* nearest = GetNearestRaycastList(floor_pos)) {
        onClick.Raise(nearest->Position());
        onClickObject.Raise(*nearest, floor_pos);
    } else {
        onClick.Raise(floor_pos);
        onClickFloor.Raise(floor_pos);
    }
}

void PlayerControlsMouse::UpdateUse() {
    const Input& input = Input::Get();
    mouse_scroll = is_pointing ? input.Scroll() : 0;  // over a list, the wheel is the list's
    mouse_delta = {input.Axis("Mouse X"), input.Axis("Mouse Y")};
    mouse_hold_left = is_pointing && input.IsHeld(MouseButton::Left);
    mouse_hold_right = is_pointing && input.IsHeld(MouseButton::Right);

    const bool has_moved = Distance(GetMousePosition(), last_pos) > 0.01f;
    // Moved only when the pointer has gone far enough, so that a very slow drift adds up and is
    // noticed in the end.
    if (has_moved) last_pos = GetMousePosition();
    // The timer counts the seconds since the pointer was last used. In a frame of use it ends at
    // that frame's length, not at 0.
    if (has_moved || mouse_hold_left || mouse_hold_right) using_timer = 0;
    using_timer += FrameTime();
    has_mouse |= IsUsingMouse();
}

void PlayerControlsMouse::UpdateHold() {
    // These flags can only go out here, and a new press is needed to set them again. Sliding onto
    // a panel therefore ends the hold for good.
    is_holding &= mouse_hold_left;
    can_long_click &= mouse_hold_left && Distance(GetMousePosition(), hold_start) < kDragPixels;
    if (!is_holding || IsRotateMode()) return;

    hold_timer += FrameTime();
    hold_total_timer += FrameTime();
    // A still press gives a long click after 0.5 seconds, and then holds in every frame once 0.2
    // more have passed. A press that strays gives up the long click, and its holds begin as soon
    // as the timer is above 0.2.
    if (can_long_click && hold_timer > kLongClickTime) {
        can_long_click = false;
        hold_timer = 0;
        onLongClick.Raise(floor_pos);
    }
    if (!can_long_click && hold_timer > kHoldTime) onHold.Raise(floor_pos);
}

void PlayerControlsMouse::UpdateJoystick() {
    const Input& input = Input::Get();
    // Needs exactly one finger, on the left half, so a second finger already down keeps the
    // joystick from starting.
    if (input.WasPressed(MouseButton::Left) && is_pointing && IsTouchLeftScreen()) {
        joystick_pos = GetMousePosition();
        joystick_down = true;
    }
    joystick_dir = {};
    if (!input.IsHeld(MouseButton::Left)) joystick_down = joystick_active = false;
    if (!joystick_down) return;

    // Both axes are divided by the screen's height, so that the same share of the screen counts
    // alike at any resolution. On a height of 1000, a drag of 100 pixels is 0.1, and a sensitivity
    // of 0.2 makes that half speed.
    const Vec2 drag = (GetMousePosition() - joystick_pos) / engine::ScreenSize().y;
    // Coming back to the centre zeroes the direction but leaves the joystick active, so a release
    // there is still no click.
    if (drag.Length() <= mobile_joystick_threshold) return;
    joystick_active = true;
    joystick_dir = drag.Normalized() * std::min(drag.Length() / mobile_joystick_sensitivity, 1.f);
}

// Follows a finger that came down on the world, in the right half: not one that is working a
// panel, nor the joystick's when it strays across the middle.
void PlayerControlsMouse::UpdateTouchRotation() {
    touch_rotate = {};
    const auto touches = Input::Get().Touches();
    const auto touch = std::ranges::find_if(touches, [this](const engine::Touch& candidate) {
        // Once chosen, a finger is followed by its id alone, wherever it goes. A new one is taken
        // only in the frame in which it lands.
        if (rotate_finger) return candidate.finger == *rotate_finger;
        return candidate.phase == engine::TouchPhase::Began && IsOnRightHalf(candidate) &&
               !IsOverUI(candidate.position);
    });
    if (touch == touches.end() || touch->IsOver()) {
        // Clearing the time as well makes the next finger wait out the threshold again before it
        // turns the camera.
        rotate_finger.reset();
        prev_rotate_touch.reset();
        pressing_right_screen_time = 0;
        return;
    }

    rotate_finger = touch->finger;
    if (IsRotateMode()) {
        // Renewed in each frame of turning, so that clicks stay blocked for a moment after the
        // last one.
        cancel_press_right_screen_time = engine::Time();
        RotateByTouch(touch->position);
    }
    pressing_right_screen_time += FrameTime();
}

void PlayerControlsMouse::RotateByTouch(Vec2 position) {
    // The first step is zero, as there is no earlier position, which keeps the view from jumping
    // when turning begins.
    const Vec2 step = position - prev_rotate_touch.value_or(position);
    prev_rotate_touch = position;
    if (step.SqrLength() < 0.1f) return;

    // Only the larger axis turns, at a fixed speed that ignores the length of the step: (6, -4)
    // turns x alone, just as (60, -4) would.
    if (std::abs(step.x) >= std::abs(step.y)) {
        touch_rotate.x = engine::Sign(step.x) * touch_rotate_angle.x * FrameTime();
    } else {
        touch_rotate.y = -engine::Sign(step.y) * touch_rotate_angle.y * FrameTime();
    }
}

void PlayerControlsMouse::ClearHover() {
    for (Selectable* selectable : GetRaycastList()) selectable->SetHover(false);
    raycast_list.clear();
}

void PlayerControlsMouse::RaycastSelectables() {
    // Copied before the list is rebuilt, so that objects no longer under the pointer can have
    // their hover switched off below.
    const std::vector<Selectable*> hovered = GetRaycastList();
    raycast_list.clear();

    const PlayerHud* hud = PlayerHud::Get();
    const PlayerCharacter* player = PlayerCharacter::GetSelf();
    // With a blocking panel open or in build mode nothing is cast. The list stays empty and every
    // old hover goes out.
    if (!(hud && hud->IsBlockingPanelOpened()) && !(player && player->Crafting().IsBuildMode())) {
        for (const auto& hit :
             engine::RaycastAll(GetMouseCameraRay(), kObjectRayLength, selectable_layer)) {
            if (TransparentBehindFX::LetsTapThrough(hit)) continue;
            Selectable* selectable = hit.Object().FindInParents<Selectable>();
            // An object with several colliders can be hit more than once, but is listed once.
            if (selectable && !IsInRaycast(selectable)) raycast_list.emplace_back(selectable);
        }
    }

    for (Selectable* selectable : hovered) selectable->SetHover(IsInRaycast(selectable));
    for (const auto& selectable : raycast_list) selectable->SetHover(true);
}

void PlayerControlsMouse::RaycastFloorPos() {
    const engine::Ray ray = GetMouseCameraRay();
    if (const auto hit =
            engine::Raycast(ray, kFloorRayLength, floor_layer, engine::Triggers::Ignore)) {
        floor_pos = hit->point;
    } else if (std::abs(ray.direction.y) > engine::kTinyLength) {
        const float to_sea_level = -ray.origin.y / ray.direction.y;
        if (to_sea_level > 0) floor_pos = ray.At(to_sea_level);
    }
}

std::vector<Selectable*> PlayerControlsMouse::GetRaycastList() const {
    // Listed objects can be destroyed between frames. Their references turn null and are dropped
    // here, so callers need not test the pointers.
    std::vector<Selectable*> live;
    for (Selectable* selectable : raycast_list) {
        if (selectable) live.push_back(selectable);
    }
    return live;
}

bool PlayerControlsMouse::IsInRaycast(const Selectable* selectable) const {
    return selectable &&
           std::ranges::count(raycast_list, selectable, &engine::Ref<Selectable>::Get) > 0;
}

Selectable* PlayerControlsMouse::GetNearestRaycastList(Vec3 pos) const {
    Selectable* nearest = nullptr;
    float least = kObjectRayLength;
    for (Selectable* selectable : GetRaycastList()) {
        const float distance = Distance(selectable->Position(), pos);
        // On a tie the first one found wins, and the result is null when nothing clickable is near
        // enough.
        if (distance >= least || !selectable->CanBeClicked()) continue;
        least = distance;
        nearest = selectable;
    }
    return nearest;
}

Vec2 PlayerControlsMouse::GetMousePosition() const {
    return Input::Get().PointerPosition();
}

Vec2 PlayerControlsMouse::GetScreenPos() const {
    const Vec2 at = GetMousePosition();
    const Vec2 screen = engine::ScreenSize();
    return {at.x / screen.x, at.y / screen.y};
}

Vec2 PlayerControlsMouse::GetClampMousePos() const {
    const Vec2 at = GetMousePosition();
    const Vec2 screen = engine::ScreenSize();
    return {engine::Clamp(at.x, 0.f, screen.x), engine::Clamp(at.y, 0.f, screen.y)};
}

Vec2 PlayerControlsMouse::GetCursorPosition() const {
    // While the cursor is hidden, aiming goes through the middle of the screen.
    return Input::Get().cursor_visible ? GetClampMousePos() : engine::ScreenSize() / 2;
}

engine::Ray PlayerControlsMouse::GetMouseCameraRay() const {
    const engine::Camera* camera = TheCamera::GetCamera();
    return camera ? camera->ScreenPointToRay(GetCursorPosition()) : engine::Ray{};
}

Vec3 PlayerControlsMouse::GetMouseWorldPosition() const {
    const engine::Camera* camera = TheCamera::GetCamera();
    const Vec2 at = GetMousePosition();
    return camera ? camera->ScreenToWorldPoint({at.x, at.y, 10}) : Vec3{};
}

bool PlayerControlsMouse::IsMouseOverUI() const {
    return IsOverUI(GetMousePosition());
}

bool PlayerControlsMouse::IsMouseOverUI(std::vector<engine::WidgetHit>& hits) const {
    hits = engine::RaycastWidgets(GetMousePosition());
    return !hits.empty();
}

bool PlayerControlsMouse::IsMouseInsideCamera() const {
    return TheCamera::Get() && TheCamera::Get()->IsInside(GetMousePosition());
}

bool PlayerControlsMouse::IsMouseHoldUI() const {
    return Input::Get().IsHeld(MouseButton::Left);
}

bool PlayerControlsMouse::IsRotateMode() const {
    // The time is 0 when no finger is followed, so a threshold above 0 is what separates a tap
    // from turning.
    return is_rotate_mode && pressing_right_screen_time >= mobile_pressing_screen_right_threshold;
}

bool PlayerControlsMouse::IsDoubleTouch() const {
    return Input::Get().Touches().size() > 1;
}

bool PlayerControlsMouse::IsTouchLeftScreen() const {
    const auto touches = Input::Get().Touches();
    return touches.size() == 1 && !IsOnRightHalf(touches.front());
}

int PlayerControlsMouse::FindTouchRightScreenIndex() const {
    const auto touches = Input::Get().Touches();
    const auto touch = std::ranges::find_if(touches, IsOnRightHalf);
    // An index into this frame's list of touches, not a finger's id, so it must not be kept for
    // later frames.
    return touch == touches.end() ? -1 : static_cast<int>(touch - touches.begin());
}

}  // namespace Thistlewake
