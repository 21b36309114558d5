#pragma once

#include "engine/scene/component.h"

namespace engine {
class AudioClip;
}

namespace Thistlewake {

class PlayerCharacter;

/// Lets the avatar onto water, where it is slower and its model sinks in.
class PlayerCharacterSwim : public engine::Component {
public:
    float swim_speed = 1;
    engine::LayerMask water_layer = engine::LayerMask::Of(4);
    /// The walls along a shore, which stop only those who cannot swim.
    engine::LayerMask water_obstacle_layer = engine::LayerMask::Of(14);
    engine::Ref<engine::SceneObject> swim_mesh_offset;  ///< The holder of the model.
    float swim_offset_y = -1;
    bool swim_offset_camera = false;
    const engine::ObjectTemplate* swim_start_fx = nullptr;
    const engine::ObjectTemplate* swim_ongoing_fx = nullptr;
    const engine::AudioClip* swim_start_audio = nullptr;

    void Describe(engine::Fields& fields) override;

    void StartSwim();
    void StopSwimming();
    bool IsSwimming() const { return is_swimming; }

private:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void SetSwimming(bool swimming);

    engine::Ref<PlayerCharacter> character;
    engine::Ref<engine::SceneObject> swimming_fx;
    engine::Vec3 swim_mesh_tpos;
    bool is_swimming = false;
    bool over_water = false;
};

}  // namespace Thistlewake
