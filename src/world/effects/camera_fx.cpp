/*
 * Each frame puts its object at the camera's target point and turns it to the camera's front;
 * without a camera it stays put.
 */
#include "world/effects/camera_fx.h"

#include "player/controls/the_camera.h"

namespace Thistlewake {

REGISTER_TYPE(CameraFX);

void CameraFX::OnFrame() {
    const TheCamera* camera = TheCamera::Get();
    if (!camera) return;
    Object().SetPosition(camera->GetTargetPos());
    Object().SetRotation(engine::Quat::LookRotation(camera->GetFacingFront()));
}

}  // namespace Thistlewake
