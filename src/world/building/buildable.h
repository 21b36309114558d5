#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "net/objects/s_network_behaviour.h"

namespace engine {
class AudioClip;
class Material;
class MeshRenderer;
}  // namespace engine

namespace Thistlewake {

class Destructible;
class PlayerCharacter;
class Selectable;

enum class BuildableType { Default = 0, Grid = 10 };
ENGINE_ENUM(BuildableType, Default, Grid)

/// Places whatever a player builds. In build mode the object is a see-through preview, red where
/// it may not stand; `FinishBuild` makes it solid and tells its owner to record and spawn it.
class Buildable : public Tarnwire::SNetworkBehaviour {
public:
    using Vec3 = engine::Vec3;

    BuildableType type = BuildableType::Default;
    float build_distance = 2;  ///< The builder's reach, and how far up a floor is looked for.
    float grid_size = 1;
    engine::LayerMask floor_layer = engine::LayerMask::Of(9);
    engine::LayerMask obstacle_layer = engine::LayerMask::Of(0);
    float build_obstacle_radius = 0.4f;  ///< Also the spread of the floor rays.
    float build_ground_dist = 0.4f;      ///< The floor may be this far above or below.
    bool build_flat_floor = false;       ///< Every floor ray must find floor.
    bool auto_destroy = false;           ///< It falls apart when its floor is gone.
    const engine::AudioClip* build_audio = nullptr;
    const engine::ObjectTemplate* build_fx = nullptr;

    engine::Event<> onBuild;

    void Describe(engine::Fields& fields) override;

    void StartBuild(PlayerCharacter* character);
    // These four act in build mode only.
    void SetBuildPositionTemporary(Vec3 pos);
    void SetBuildPositionTemporary(Vec3 pos, Vec3 rot);
    /// The preview stays there.
    void SetBuildPosition(Vec3 pos);
    void RotateManually(float angle_y);
    void FinishBuild();

    bool CheckIfCanBuild() const;
    bool CheckIfOverlap() const;
    bool CheckIfFlatGround() const;
    bool CheckValidFloor() const;
    bool CheckValidFloorBuilt() const;
    /// With a gamepad, nothing may stand between the builder and the preview.
    bool CheckIfAccessible() const;

    /// Snaps to the grid, if any, and up onto the floor.
    void FindAutoPosition();
    Vec3 FindGridPosition(Vec3 pos) const;
    engine::Quat FindGridRotation(engine::Quat rot) const;
    /// Raised onto the highest floor within `build_distance` above it; never lowered.
    Vec3 FindBuildPosition(Vec3 pos, engine::LayerMask mask) const;
    float GetBuildRange(const PlayerCharacter& character) const;

    void SetBuildVisible(bool visible);
    /// Multiplies the materials' own colours, or with `replace` stands in for them.
    void SetModelColor(engine::Color color, bool replace = false);

    bool IsBuilding() const { return building_mode; }
    bool IsPositionSet() const { return position_set; }
    bool IsGrid() const { return type == BuildableType::Grid; }
    Destructible* GetDestructible() const;
    Selectable* GetSelectable() const;
    const std::string& GetUID() const;

private:
    struct Tintable {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Material> opaque, faded;
        engine::Color color;
    };

    void OnCreate() override;
    void OnActivate() override;

    engine::Routine Preview();
    engine::Routine WatchFloor();
    void FollowBuilder();
    void SetSolid(bool solid);
    void CopyMaterials();
    bool Owns(const engine::Collider& collider) const;
    /// Where the five floor rays start.
    std::array<Vec3, 5> FloorProbes(Vec3 pos, float height) const;

    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<Tintable> tintables;  ///< Made for the first tint.
    engine::Ref<PlayerCharacter> building_character;
    engine::RoutineHandle preview;
    engine::RoutineHandle floor_watch;
    engine::Color prev_color;
    float manual_rotate = 0;
    bool building_mode = false;
    bool position_set = false;
    bool visible_set = true;
};

}  // namespace Thistlewake
