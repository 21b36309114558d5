#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

/// Stays where the camera looks, so that a patch of rain seems to cover the world.
class CameraFX : public engine::Component {
private:
    void OnFrame() override;
};

}  // namespace Thistlewake
