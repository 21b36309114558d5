/*
 * Steers a camera by mouse drags, and sets exposure or the depth texture once a component begins.
 * For a drag, the buttons are read first, which updates the flags and the shared origin; the
 * distance from that origin then becomes this frame's turn, pan or zoom.
 */
#include "world/effects/camera_tools.h"

#include "engine/graphics/camera.h"
#include "engine/input/input.h"

namespace Thistlewake {

using engine::MouseButton;
using engine::Quat;
using engine::Vec3;

REGISTER_TYPE(MoveCamera);
REGISTER_TYPE(CameraLightController);
REGISTER_TYPE(EnableCameraDepthInForward);

void MoveCamera::Describe(engine::Fields& fields) {
    fields("turnSpeed", turnSpeed);
    fields("panSpeed", panSpeed);
    fields("zoomSpeed", zoomSpeed);
}

void MoveCamera::ReadButtons() {
    const engine::Input& input = engine::Input::Get();
    // A drag starts only with a press and lasts while the button is held. All three buttons share
    // one origin, so pressing a second one during a drag restarts the pull from there.
    const auto follow = [&](MouseButton button, bool& is_on) {
        if (input.WasPressed(button)) mouseOrigin = input.PointerPosition();
        is_on = input.WasPressed(button) || (is_on && input.IsHeld(button));
    };
    follow(MouseButton::Left, isRotating);
    follow(MouseButton::Right, isPanning);
    follow(MouseButton::Middle, isZooming);
}

void MoveCamera::OnFrame() {
    ReadButtons();
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    // The pull is a share of the screen: half a screen to the right gives x = 0.5, which at a
    // turnSpeed of 4 adds 2 to the yaw in this frame.
    const engine::Vec2 pull =
        camera->ScreenToViewportPoint(engine::Input::Get().PointerPosition() - mouseOrigin);

    if (isRotating) {
        const Quat pitch = Quat::AngleAxis(-pull.y * turnSpeed, Object().Right());
        // Pitch goes about the camera's own right axis and yaw is applied after it. Normalizing
        // stops rounding errors from building up over many frames.
        Object().SetRotation((Quat::Yaw(pull.x * turnSpeed) * pitch * Rotation()).Normalized());
    }
    // Panning wins over zooming when both buttons are held; turning combines with either.
    if (isPanning) {
        Object().SetPosition(Position() + Rotation() * Vec3{pull.x, pull.y, 0} * panSpeed);
    } else if (isZooming) {
        Object().SetPosition(Position() + Object().Forward() * (pull.y * zoomSpeed));
    }
}

void CameraLightController::Describe(engine::Fields& fields) {
    fields("targetCamera", targetCamera);
    fields("fixedExposure", fixedExposure);
}

void CameraLightController::SetExposure(float exposure) {
    // Each link is checked before the next is followed, and the first one missing is logged and
    // leaves the exposure unchanged.
    if (!targetCamera) return engine::LogError("目标摄像机未指定！");
    const std::string& name = targetCamera->Object().name;
    auto* volume = targetCamera->Find<engine::PostProcessVolume>();
    if (!volume) return engine::LogError("{} has no post-processing volume.", name);
    if (!volume->color_grading) return engine::LogError("{} has no colour grading.", name);
    volume->color_grading->post_exposure = exposure;
}

void EnableCameraDepthInForward::Set() {
    Require<engine::Camera>().depth_texture = true;
}

}  // namespace Thistlewake
