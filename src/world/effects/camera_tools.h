#pragma once

#include "engine/scene/component.h"

namespace engine {
class Camera;
}

namespace Thistlewake {

/// A camera for looking round a scene: the left button turns it, the right pans, the middle zooms.
/// It keeps going for as long as the mouse is held away from where the button went down.
class MoveCamera : public engine::Component {
public:
    // In one frame, for a whole screen between the mouse and where it went down.
    float turnSpeed = 4;
    float panSpeed = 4;
    float zoomSpeed = 4;

    void Describe(engine::Fields& fields) override;

private:
    void OnFrame() override;
    void ReadButtons();

    engine::Vec2 mouseOrigin;
    bool isRotating = false, isPanning = false, isZooming = false;
};

class CameraLightController : public engine::Component {
public:
    engine::Ref<engine::Camera> targetCamera;
    float fixedExposure = 0.5f;  ///< In stops.

    void Describe(engine::Fields& fields) override;

    void SetExposure(float exposure);

private:
    void OnBegin() override { SetExposure(fixedExposure); }
};

/// Has the camera beside it keep its depth picture.
class EnableCameraDepthInForward : public engine::Component {
public:
    void Set();

private:
    void OnBegin() override { Set(); }
};

}  // namespace Thistlewake
