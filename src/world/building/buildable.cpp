/*
 * Runs a building from see-through preview to solid object, and can knock it down later when its
 * floor goes. `StartBuild` makes the colliders triggers and starts the `Preview` routine, which
 * moves the object each frame until a position is set, tests the spot and tints it. `FinishBuild`
 * undoes all that and raises `onBuild`, to which the owner reacts. Placement and the checks share
 * one cross of five downward rays from `FloorProbes`. `building_mode` and `position_set` decide
 * which of the methods act.
 */
#include "world/building/buildable.h"

#include <algorithm>

#include "core/scene/material_tool.h"
#include "core/scene/physics_tool.h"
#include "core/the_game.h"
#include "engine/assets/object_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "net/objects/s_network_optimizer.h"
#include "player/controls/player_controls.h"
#include "player/controls/player_controls_mouse.h"
#include "player/controls/the_camera.h"
#include "player/player_character.h"
#include "world/objects/destructible.h"
#include "world/objects/selectable.h"
#include "world/objects/uid_of.h"

namespace Thistlewake {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr engine::Color kValidTint{1, 1, 1, 0.5f};
constexpr engine::Color kInvalidTint{0.9f, 0, 0, 0.5f};
// A tint with less alpha than this is drawn with the faded copy of a material, any other with the
// opaque copy.
constexpr float kOpaqueAlpha = 0.99f;
// A smaller `grid_size` means no snapping, which also keeps a size of 0 out of the division in
// `RoundToStep`.
constexpr float kFinestGrid = 0.1f;
constexpr float kLeastObstacleRadius = 0.01f;
constexpr float kFloorCheckInterval = 0.5f;
// Each wait lasts 0.48 to 0.52 seconds, so buildings made together drift apart and do not all cast
// their rays in the same frame.
constexpr float kFloorCheckJitter = 0.02f;

// Goes to the nearest multiple of `step`, which must not be 0: 2.6 with step 1 gives 3, and 130
// with step 90 gives 90.
float RoundToStep(float value, float step) {
    return static_cast<float>(engine::RoundToInt(value / step)) * step;
}

}  // namespace

REGISTER_TYPE(Buildable);

void Buildable::Describe(engine::Fields& fields) {
    fields("type", type);
    fields("build_distance", build_distance);
    fields("grid_size", grid_size);
    fields("floor_layer", floor_layer);
    fields("obstacle_layer", obstacle_layer);
    fields("build_obstacle_radius", build_obstacle_radius);
    fields("build_ground_dist", build_ground_dist);
    fields("build_flat_floor", build_flat_floor);
    fields("auto_destroy", auto_destroy);
    fields("build_audio", build_audio);
    fields("build_fx", build_fx);
}

void Buildable::OnCreate() {
    SNetworkBehaviour::OnCreate();
    for (auto* collider : Object().FindAllInChildren<engine::Collider>()) {
        // Colliders that are triggers by design are left out, because `SetSolid(true)` would
        // otherwise turn them solid at the end of a build.
        if (collider->IsEnabled() && !collider->IsTrigger()) colliders.emplace_back(collider);
    }
}

void Buildable::OnActivate() {
    // Activation can happen more than once; the check keeps a second loop from starting beside the
    // first.
    if (auto_destroy && !floor_watch.IsRunning()) floor_watch = StartRoutine(WatchFloor());
}

engine::Routine Buildable::WatchFloor() {
    while (IsEnabled()) {
        co_await engine::Seconds(kFloorCheckInterval +
                                 engine::Rng().Range(-kFloorCheckJitter, kFloorCheckJitter));
        Destructible* destruct = GetDestructible();
        // Tested anew on each pass, so the watch idles through a preview and resumes by itself
        // once the object is built.
        if (!destruct || building_mode || !IsServer()) continue;
        // One ray that finds floor is enough to stay up, unless `build_flat_floor` is set: then
        // all five must also hit something.
        if (!CheckValidFloorBuilt() || !CheckIfFlatGround()) destruct->Kill();
    }
}

// Build mode

void Buildable::StartBuild(PlayerCharacter* character) {
    building_mode = true;
    position_set = false;
    building_character = character;
    // As triggers, the preview's colliders do not push the builder or other bodies around.
    SetSolid(false);
    // On mobile there may be no pointer yet, so the preview stays hidden until `FollowBuilder` has
    // something to follow or a position is set.
    if (TheGame::IsMobile()) SetBuildVisible(false);
    if (!preview.IsRunning()) preview = StartRoutine(Preview());
}

void Buildable::SetBuildPositionTemporary(Vec3 pos) {
    if (!building_mode) return;
    Object().SetPosition(pos);
    FindAutoPosition();
}

void Buildable::SetBuildPositionTemporary(Vec3 pos, Vec3 rot) {
    if (!building_mode) return;
    // The rotation goes first because the call below ends in `FindAutoPosition`, which on a grid
    // also snaps the rotation.
    Object().SetRotation(Quat::Euler(rot));
    SetBuildPositionTemporary(pos);
}

void Buildable::SetBuildPosition(Vec3 pos) {
    if (!building_mode) return;
    // From here on `Preview` no longer calls `FollowBuilder`, and `CheckIfAccessible` lets the
    // spot pass. The tint is still updated each frame.
    position_set = true;
    SetBuildPositionTemporary(pos);
    SetBuildVisible(true);
}

void Buildable::RotateManually(float angle_y) {
    // Only the sum is kept, and `FollowBuilder` applies it. On a grid small turns therefore add
    // up: from a facing of 0, a turn of 30 still snaps to 0, but a second makes 60 and snaps to
    // 90.
    if (building_mode) manual_rotate += angle_y;
}

void Buildable::FinishBuild() {
    // The spot is not tested here; a caller that cares asks `CheckIfCanBuild` first.
    Object().SetActive(true);
    building_mode = false;
    position_set = true;
    building_character = nullptr;
    preview.Stop();
    SetSolid(true);
    SetBuildVisible(true);
    SetModelColor({});
    engine::InstantiateIfSet(build_fx, Position());
    // Raised last, so that listeners find the object solid and out of build mode.
    // `Construction::OnBuild` saves the position and rotation it has at this moment.
    onBuild.Raise();
}

void Buildable::SetSolid(bool solid) {
    for (engine::Collider* collider : colliders) {
        if (collider) collider->SetTrigger(!solid);
    }
    // A preview can be neither selected nor destroyed, so both components are off until the build
    // finishes.
    if (Selectable* selectable = GetSelectable()) selectable->SetEnabled(solid);
    if (Destructible* destruct = GetDestructible()) destruct->SetEnabled(solid);
    // Culling would spawn a preview that comes back from the horizon.
    if (auto* optimizer = Find<Tarnwire::SNetworkOptimizer>()) optimizer->SetEnabled(solid);
}

engine::Routine Buildable::Preview() {
    for (;;) {
        co_await engine::NextFrame();
        // Only the builder's own machine moves and tints the preview. The wait stands at the top
        // of the loop, so `continue` still gives up the frame.
        if (!building_character || !building_character->IsSelf()) continue;
        if (!position_set) FollowBuilder();
        // Tested again even when the position is set, since something may move into the way.
        const bool is_valid = CheckIfCanBuild();
        // Red replaces the material's colour so that it shows on any model; the valid tint
        // multiplies it, keeping the colour and halving the alpha.
        SetModelColor(is_valid ? kValidTint : kInvalidTint, !is_valid);
    }
}

void Buildable::FollowBuilder() {
    const TheCamera* camera = TheCamera::Get();
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (!camera || !mouse) return;

    const Quat manual_turn = Quat::Yaw(manual_rotate);
    const bool has_gamepad = PlayerControls::IsAnyGamePad();
    if (has_gamepad) {
        const PlayerCharacter& builder = *building_character;
        const Vec3 ahead =
            camera->IsFreeRotation() ? camera->GetFacingFront() : builder.Object().Forward();
        // With a gamepad there is no pointer, so the preview floats ahead of the builder at full
        // build range.
        Object().SetPosition(builder.Position() + ahead * GetBuildRange(builder));
        Object().SetRotation(manual_turn * Quat::LookRotation(builder.GetFacing()));
    } else {
        Object().SetPosition(mouse->GetPointingPos());
        Object().SetRotation(manual_turn * camera->GetFacingRotation());
    }
    FindAutoPosition();
    if (TheGame::IsMobile()) SetBuildVisible(has_gamepad || mouse->IsPointing());
}

// Where it may stand

std::array<Vec3, 5> Buildable::FloorProbes(Vec3 pos, float height) const {
    // The offsets follow the world's axes, so turning the object does not turn the cross. At the
    // origin with radius and height 0.4, the rays start at (0, 0.4, 0) and 0.4 to each side of it
    // along x and z.
    const Vec3 center = pos + Vec3::Up() * height;
    const Vec3 right = Vec3::Right() * build_obstacle_radius;
    const Vec3 forward = Vec3::Forward() * build_obstacle_radius;
    return {center, center + right, center - right, center + forward, center - forward};
}

bool Buildable::CheckIfCanBuild() const {
    return !CheckIfOverlap() && CheckIfFlatGround() && CheckIfAccessible() && CheckValidFloor();
}

bool Buildable::CheckIfFlatGround() const {
    if (!build_flat_floor) return true;
    return std::ranges::all_of(FloorProbes(Position(), build_ground_dist), [this](Vec3 start) {
        // Starting `build_ground_dist` above the base and running twice that far, a ray reaches as
        // far below as above. The layer of what it hits does not matter here, unlike in
        // `CheckValidFloor`.
        return PhysicsTool::RaycastCollision(start, Vec3::Down() * (2 * build_ground_dist))
            .has_value();
    });
}

bool Buildable::CheckValidFloor() const {
    const auto finds_floor = [this](Vec3 start) {
        const auto hit =
            PhysicsTool::RaycastCollision(start, Vec3::Down() * (2 * build_ground_dist));
        // The ray is not limited to floor layers; what it hits must itself be floor, so a spot on
        // top of some other object fails.
        return hit && floor_layer.Has(hit->Object().Layer());
    };
    const auto probes = FloorProbes(Position(), build_ground_dist);
    return build_flat_floor ? std::ranges::all_of(probes, finds_floor)
                            : std::ranges::any_of(probes, finds_floor);
}

bool Buildable::CheckValidFloorBuilt() const {
    return std::ranges::any_of(FloorProbes(Position(), build_ground_dist), [this](Vec3 start) {
        const Vec3 down = Vec3::Down() * (2 * build_ground_dist);
        // This ray looks for floor layers only, so things of other layers lying over the floor do
        // not hide it.
        return PhysicsTool::RaycastCollisionLayer(start, down, floor_layer).has_value();
    });
}

bool Buildable::CheckIfOverlap() const {
    // The floor it stands on must not count as an obstacle, even when both masks share a layer.
    const engine::LayerMask obstacles = obstacle_layer.Without(floor_layer);
    const auto any_in_the_way = [this](const std::vector<engine::Collider*>& found) {
        return std::ranges::any_of(found, [this](const engine::Collider* other) {
            // The object's own parts and any player character are ignored, so builders do not
            // block themselves.
            return !Owns(*other) && !other->Object().FindInParents<PlayerCharacter>();
        });
    };
    for (const engine::Collider* collider : colliders) {
        if (collider &&
            any_in_the_way(engine::OverlapBox(Position(), collider->GetBounds().Extents(), {},
                                              obstacles, engine::Triggers::Ignore))) {
            return true;
        }
    }
    return build_obstacle_radius > kLeastObstacleRadius &&
           any_in_the_way(engine::OverlapSphere(Position(), build_obstacle_radius, obstacles));
}

bool Buildable::CheckIfAccessible() const {
    // Only a preview steered by gamepad is tested; a pointer or a fixed position skips the ray.
    if (position_set || !PlayerControls::IsAnyGamePad()) return true;
    if (!building_character) return false;
    const Vec3 from = building_character->GetColliderCenter();
    const auto hit =
        PhysicsTool::RaycastCollision(from, Position() + Vec3::Up() * build_ground_dist - from);
    return !hit || Owns(*hit->collider);
}

bool Buildable::Owns(const engine::Collider& collider) const {
    // The nearest `Buildable` above the collider counts, so a part of another buildable nested
    // under this one is not its own.
    return collider.Object().FindInParents<Buildable>() == this;
}

void Buildable::FindAutoPosition() {
    if (IsGrid()) {
        // Snapping comes before the floor search, because the height must be measured at the final
        // x and z.
        Object().SetPosition(FindGridPosition(Position()));
        Object().SetRotation(FindGridRotation(Rotation()));
    }
    Object().SetPosition(FindBuildPosition(Position(), floor_layer));
}

Vec3 Buildable::FindGridPosition(Vec3 pos) const {
    if (grid_size < kFinestGrid) return pos;
    return {RoundToStep(pos.x, grid_size), pos.y, RoundToStep(pos.z, grid_size)};
}

Quat Buildable::FindGridRotation(Quat rot) const {
    const Vec3 angles = rot.EulerAngles();
    // Rounds the heading to a quarter turn and keeps the other two angles: 130 becomes 90, and 140
    // becomes 180.
    return Quat::Euler(angles.WithY(RoundToStep(angles.y, 90)));
}

Vec3 Buildable::FindBuildPosition(Vec3 pos, engine::LayerMask mask) const {
    const Vec3 down = Vec3::Down() * (build_distance + build_ground_dist);
    float rise = 0;
    for (const Vec3 start : FloorProbes(pos, build_distance)) {
        if (const auto hit = PhysicsTool::RaycastCollisionLayer(start, down, mask)) {
            // With a `build_distance` of 2, a hit after 1.5 means floor 0.5 above `pos`, so it
            // rises by 0.5. A hit after 2.3 gives -0.3, which the 0 wins over. The highest of the
            // five hits decides.
            rise = std::max(rise, build_distance - hit->distance);
        }
    }
    return pos + Vec3::Up() * rise;
}

float Buildable::GetBuildRange(const PlayerCharacter& character) const {
    return build_distance + character.interact_range;
}

// Looks

void Buildable::SetBuildVisible(bool visible) {
    if (visible == visible_set) return;
    visible_set = visible;
    for (auto* renderer : Object().FindAllInChildren<engine::MeshRenderer>(engine::Search::All)) {
        renderer->SetEnabled(visible);
    }
}

void Buildable::SetModelColor(engine::Color color, bool replace) {
    // `Preview` calls this every frame, so the work is done only when the tint changes.
    if (color == prev_color) return;
    prev_color = color;
    if (tintables.empty()) CopyMaterials();
    for (const Tintable& part : tintables) {
        // The renderer may have been destroyed since its materials were copied.
        if (!part.renderer) continue;
        engine::Material& material = color.a < kOpaqueAlpha ? *part.faded : *part.opaque;
        // Starts from the colour stored at copying, not the material's present one, so repeated
        // tints do not build up.
        material.color = replace ? color : color * part.color;
        part.renderer->SetMaterial(&material);
    }
}

void Buildable::CopyMaterials() {
    for (auto* renderer : Object().FindAllInChildren<engine::MeshRenderer>(engine::Search::All)) {
        const engine::Material& material = renderer->GetMaterial();
        if (!MaterialTool::HasColor(&material)) continue;
        // Each renderer gets two copies of its own, so tinting never touches a material that other
        // objects share. Renderers whose material has no colour are skipped and keep their look.
        tintables.push_back({renderer, material.Copy(), material.Copy(), material.color});
        MaterialTool::ChangeRenderMode(tintables.back().faded.get(), BlendMode::Fade);
    }
}

Destructible* Buildable::GetDestructible() const {
    return Find<Destructible>();
}

Selectable* Buildable::GetSelectable() const {
    return Find<Selectable>();
}

const std::string& Buildable::GetUID() const {
    return UidOf(Find<UniqueID>());
}

}  // namespace Thistlewake
