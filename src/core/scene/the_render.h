#pragma once

#include "engine/scene/component.h"

namespace engine {
class Light;
}

namespace Thistlewake {

/// Lights the scene for the time of day and the weather.
class TheRender : public engine::Component {
public:
    /// The scene's first one, or none.
    static engine::Light* GetDirectionalLight();
    /// How much of the light the weather lets through.
    static float GetLightMult();

private:
    void OnBegin() override;
    void OnFrame() override;

    /// Moves each level by at most `max_step` toward what the hour calls for, times `mult`.
    void ApproachLevels(float mult, float max_step);

    engine::Ref<engine::Light> dir_light;
    engine::Quat start_rot;
};

}  // namespace Thistlewake
