#pragma once

#include "engine/scene/component.h"

namespace engine {
class Camera;
}

namespace Thistlewake {

/// When the mouse turns the view: while the right button is held, from one right click to the
/// next, always or never.
enum class FreelookMode { Hold = 0, Toggle = 10, Always = 20, Never = 30 };
ENGINE_ENUM(FreelookMode, Hold, Toggle, Always, Never)

/// The game's camera. It follows this device's avatar from above and behind.
class TheCamera : public engine::Component {
public:
    using Vec2 = engine::Vec2;
    using Vec3 = engine::Vec3;

    bool move_enabled = true;
    float move_speed = 10;
    float rotate_speed = 90;
    float rotate_speed_interpolation = 0.5f;
    float zoom_speed = 0.5f;
    float zoom_in_max = 0.5f;
    float zoom_out_max = 1;
    bool inverted_rotate = false;
    bool smooth_camera = true;
    float rotate_speed_touch = 10;
    Vec2 horizontal_offset_limits = {-1, 1};  ///< The least and most degrees of one frame's turn.
    Vec2 vertical_offset_limits = {-1, 1};
    FreelookMode freelook_mode = FreelookMode::Hold;
    float freelook_speed_x = 0;
    float freelook_speed_y = 0;
    engine::Ref<engine::SceneObject> follow_target;
    Vec3 follow_offset;

    void Describe(engine::Fields& fields) override;

    static TheCamera* Get();
    /// In a scene without this manager, the main camera.
    static engine::Camera* GetCamera();
    engine::Camera* GetCam() const;
    bool IsInside(Vec2 screen_pos) const;

    void SetLockMode(bool locked);
    void ToggleLock();
    bool IsLocked() const { return is_locked; }
    bool IsFreeRotation() const;

    /// Jumps to where it would look at `target` from.
    void MoveToTarget(Vec3 target);
    void Shake(float intensity = 2, float duration = 0.5f);
    void SetOffset(Vec3 offset) { custom_offset = offset; }

    Vec3 GetTargetPos() const { return Position() - current_offset; }
    Vec3 GetTargetPosOffsetFace(float dist) const {
        return GetTargetPos() + GetFacingFront() * dist;
    }
    Vec3 GetFacingDir() const { return Object().Forward(); }
    Vec3 GetFacingFront() const { return Object().Forward().Flat().Normalized(); }
    Vec3 GetFacingRight() const { return Object().Right().Flat().Normalized(); }
    engine::Quat GetFacingRotation() const { return engine::Quat::LookRotation(GetFacingFront()); }
    /// The heading alone.
    engine::Quat GetRotation() const { return engine::Quat::Yaw(Rotation().EulerAngles().y); }

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnLateFrame() override;
    void OnEnd() override;

    void UpdateLock();
    void UpdateFollow();
    void UpdateFreelook();
    void GlideToTarget();
    void UpdateShake();
    Vec3 Zoomed(Vec3 offset) const { return offset * (1 - current_zoom) + custom_offset; }

    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::SceneObject> target_transform;  ///< The pose that the camera glides to.
    Vec3 current_vel;
    Vec3 rotated_offset;
    Vec3 current_offset;
    Vec3 custom_offset;
    float current_zoom = 0;
    bool is_locked = false;
    float shake_timer = 0;
    float shake_intensity = 1;
};

}  // namespace Thistlewake
