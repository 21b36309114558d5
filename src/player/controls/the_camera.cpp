/*
 * Turns input into a wanted pose late in each frame and lets the camera glide to it. Following and
 * free-look share rotated_offset, the unzoomed arm from avatar to camera, so a change of mode
 * carries on from the same angle. Zoom and custom_offset are added afterwards, into
 * current_offset, and are not fed back into the arm. The lock helps to choose the mode, so it is
 * settled before either mode runs. Shake comes last, on top of the finished position.
 */
#include "player/controls/the_camera.h"

#include <cmath>

#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/player_hud.h"
#include "player/player_character.h"

namespace Thistlewake {

using engine::FrameTime;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

// How far above the avatar the camera may stand, in degrees.
constexpr float kLowestElevation = 10;
constexpr float kHighestElevation = 80;
/// In free-look the view may not tip so far that its up has less height than this.
constexpr float kLeastUp = 0.2f;
constexpr float kShakeSize = 0.02f;
/// What a finger or the mouse reports is already one frame's worth. Its speed factors are stated
/// for a frame of this length, so that a gesture turns the view as far at any frame rate.
constexpr float kGestureFrame = 1.f / 60;

// Expects the offset already zoomed, as the camera would really stand. An offset of (0, 3, -3) has
// an elevation of 90 - 45 = 45 and passes; (0, 1, -10) has about 6 and is refused. A very short
// arm or a spot below height 0 fails too.
bool IsGoodVantage(Vec3 target, Vec3 offset) {
    const float elevation = 90 - Angle(offset, Vec3::Up());
    return offset.SqrLength() >= 0.1f && (target + offset).y >= 0 &&
           elevation >= kLowestElevation && elevation <= kHighestElevation;
}

}  // namespace

REGISTER_TYPE(TheCamera);

void TheCamera::Describe(engine::Fields& fields) {
    fields("move_enabled", move_enabled);
    fields("move_speed", move_speed);
    fields("rotate_speed", rotate_speed);
    fields("rotate_speed_interpolation", rotate_speed_interpolation);
    fields("zoom_speed", zoom_speed);
    fields("zoom_in_max", zoom_in_max);
    fields("zoom_out_max", zoom_out_max);
    fields("inverted_rotate", inverted_rotate);
    fields("smooth_camera", smooth_camera);
    fields("rotate_speed_touch", rotate_speed_touch);
    fields("horizontal_offset_limits", horizontal_offset_limits);
    fields("vertical_offset_limits", vertical_offset_limits);
    fields("freelook_mode", freelook_mode);
    fields("freelook_speed_x", freelook_speed_x);
    fields("freelook_speed_y", freelook_speed_y);
    fields("follow_target", follow_target);
    fields("follow_offset", follow_offset);
}

TheCamera* TheCamera::Get() {
    return engine::Instance<TheCamera>();
}

engine::Camera* TheCamera::GetCamera() {
    return Get() ? Get()->GetCam() : engine::Camera::Main();
}

engine::Camera* TheCamera::GetCam() const {
    return cam;
}

bool TheCamera::IsInside(Vec2 screen_pos) const {
    return cam->PixelRect().Contains(screen_pos);
}

void TheCamera::OnCreate() {
    engine::Instance<TheCamera>() = this;
    cam = Require<engine::Camera>();
    rotated_offset = current_offset = follow_offset;
    target_transform = engine::NewObject("CameraTarget");
    target_transform->SetPosition(Position());
    target_transform->SetRotation(Rotation());
}

void TheCamera::OnBegin() {
    if (PlayerControlsMouse* pointer = PlayerControlsMouse::Get()) {
        pointer->onRightClick.Subscribe(*this, [this](Vec3) { ToggleLock(); });
    }
}

// Gives the cursor back, which would otherwise stay locked and hidden after this camera has gone.
void TheCamera::OnEnd() {
    SetLockMode(false);
}

void TheCamera::OnLateFrame() {
    if (!follow_target) {
        if (const PlayerCharacter* player = PlayerCharacter::GetSelf())
            follow_target = player->Object();
    }
    const PlayerControlsMouse* pointer = PlayerControlsMouse::Get();
    // The steps below use the pointer, the controls and the target without checking them, so this
    // test must stay ahead of them.
    if (!follow_target || !move_enabled || !pointer || !PlayerControls::Get()) return;

    // Zoomed scales the arm by 1 - current_zoom: 0.5 halves it and -1 doubles it. At a zoom of 1
    // nothing would be left of the arm, so zoom_in_max has to stay below that.
    current_zoom = engine::Clamp(current_zoom + pointer->GetMouseScroll() * zoom_speed,
                                 -zoom_out_max, zoom_in_max);
    UpdateLock();
    IsFreeRotation() ? UpdateFreelook() : UpdateFollow();
    UpdateShake();
}

void TheCamera::UpdateLock() {
    const PlayerControlsMouse& pointer = *PlayerControlsMouse::Get();
    const PlayerHud* hud = PlayerHud::Get();
    switch (freelook_mode) {
        case FreelookMode::Hold: SetLockMode(pointer.IsMouseHoldRight()); break;
        case FreelookMode::Toggle:
            // Right clicks switch this mode through ToggleLock. Here a panel can only release the
            // lock, which brings the cursor back for it.
            if (hud && hud->IsBlockingPanelOpened()) SetLockMode(false);
            break;
        case FreelookMode::Always:
        case FreelookMode::Never: SetLockMode(freelook_mode == FreelookMode::Always); break;
    }
    // Must follow the switch above, since it overrides the cursor_visible that SetLockMode may
    // just have set.
    if (PlayerControls::IsAnyGamePad())
        engine::Input::Get().cursor_visible = !is_locked && pointer.IsUsingMouse();
}

void TheCamera::UpdateFollow() {
    const PlayerControlsMouse& pointer = *PlayerControlsMouse::Get();
    const float by_keys =
        PlayerControls::Get()->GetRotateCam() * (inverted_rotate ? -rotate_speed : rotate_speed);
    const float touch_factor = rotate_speed_touch * kGestureFrame;
    const float yaw = by_keys * FrameTime() + pointer.GetTouchHorizontalRotate() * touch_factor;
    const float pitch = pointer.GetTouchVerticalRotate() * touch_factor;
    const auto within = [](float angle, Vec2 limits) {
        return engine::Clamp(angle, limits.x, limits.y);
    };

    Quat turn;
    // One axis a frame, and a sideways turn wins over a tilt. With the default limits, a
    // GetRotateCam of 1 in a frame of 1/60 s asks for 90 / 60 = 1.5 degrees and gets 1.
    if (yaw != 0) {
        turn = Quat::Yaw(within(yaw, horizontal_offset_limits));
    } else if (pitch != 0) {
        turn = Quat::AngleAxis(within(pitch, vertical_offset_limits), Object().Right());
    }

    // A turn that goes too far is refused, but the camera still keeps up with the avatar.
    const Vec3 target = follow_target->Position();
    // Tested with the zoom but stored without it, or the zoom would be multiplied in again on the
    // next frame.
    if (IsGoodVantage(target, Zoomed(turn * rotated_offset)))
        rotated_offset = turn * rotated_offset;
    current_offset = Zoomed(rotated_offset);

    target_transform->SetPosition(target + current_offset);
    target_transform->SetRotation(Slerp(target_transform->Rotation(),
                                        Quat::LookRotation(-current_offset),
                                        rotate_speed_interpolation));
    GlideToTarget();
}

void TheCamera::UpdateFreelook() {
    Vec2 look = is_locked ? PlayerControlsMouse::Get()->GetMouseDelta() * kGestureFrame : Vec2{};
    if (PlayerControls::IsAnyGamePad()) look += PlayerControls::Get()->GetFreelook() * FrameTime();
    const Quat yaw = Quat::Yaw(freelook_speed_x * look.x);
    const float pitch = -freelook_speed_y * look.y;
    const Vec3 right = target_transform->Right();
    const Vec3 target = follow_target->Position();

    // The view tips twice as far as the camera swings, so that the player can look up and ahead.
    const Vec3 offset = yaw * Quat::AngleAxis(pitch / 2, right) * rotated_offset;
    // The tilt acts first, about the view's present right axis, and the yaw then turns the result
    // about the vertical, so the horizon stays level.
    const Quat view = yaw * Quat::AngleAxis(pitch, right) * target_transform->Rotation();
    // Hold and Toggle fall back to UpdateFollow, which refuses a turn that ends at a bad vantage
    // and so could not leave one by small steps.
    const bool must_suit_following = freelook_mode != FreelookMode::Always;
    // An up of height 0.2 means a tilt of about 78 degrees. A step that fails is dropped whole,
    // its sideways part included, so that position and view stay in agreement.
    if ((view * Vec3::Up()).y >= kLeastUp &&
        (!must_suit_following || IsGoodVantage(target, Zoomed(offset)))) {
        rotated_offset = offset;
        target_transform->SetRotation(view.Normalized());
    }

    current_offset = Zoomed(rotated_offset);
    target_transform->SetPosition(target + current_offset);
    GlideToTarget();
}

void TheCamera::GlideToTarget() {
    Vec3 position = target_transform->Position();
    Quat rotation = target_transform->Rotation();
    if (smooth_camera) {
        position = SmoothDamp(Position(), position, current_vel, 1 / move_speed, FrameTime());
        rotation = Slerp(Rotation(), rotation, move_speed * FrameTime());
    }
    Object().SetPosition(position);
    Object().SetRotation(rotation);
}

void TheCamera::UpdateShake() {
    if (shake_timer <= 0) return;
    shake_timer -= FrameTime();
    const float phase = engine::kPi * shake_timer;
    // The timer counts down in seconds, so x swings 4 times a second and y 3.5 times. At an
    // intensity of 2 neither strays by more than 0.04.
    const Vec3 shake_vector = Vec3{std::cos(8 * phase), std::sin(7 * phase), 0} * kShakeSize;
    Object().SetPosition(Position() + shake_vector * shake_intensity);
}

void TheCamera::Shake(float intensity, float duration) {
    shake_intensity = intensity;
    shake_timer = duration;
}

void TheCamera::MoveToTarget(Vec3 target) {
    // Leaves target_transform where it is, so the next update glides the camera back unless
    // follow_target has moved there as well.
    Object().SetPosition(target + current_offset);
}

void TheCamera::SetLockMode(bool locked) {
    if (is_locked == locked) return;
    is_locked = locked;
    engine::Input::Get().cursor_locked = locked;
    engine::Input::Get().cursor_visible = !locked;
}

void TheCamera::ToggleLock() {
    if (freelook_mode == FreelookMode::Toggle) SetLockMode(!is_locked);
}

bool TheCamera::IsFreeRotation() const {
    return freelook_mode != FreelookMode::Never && (is_locked || PlayerControls::IsAnyGamePad());
}

}  // namespace Thistlewake
