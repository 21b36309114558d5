#include "world/effects/transparent_behind_fx.h"

#include <algorithm>

#include "core/scene/material_tool.h"
#include "engine/base/cell_map.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "player/controls/the_camera.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

/// Farther than the camera's target moves in a frame: one that it may reach by the next frame is
/// awake by then.
constexpr float kSlack = 4;
constexpr float kCellSize = 8;

}  // namespace

/// Where the effects stand, in square cells of the ground, and the pass that wakes those that the
/// camera's target has come near.
class SeeThroughGrid final : public engine::System {
public:
    void File(TransparentBehindFX& fx) {
        if (fx.filed) Unfile(fx);
        fx.cell = cells.File(fx, fx.Position());
        fx.filed = true;
        reach = std::max(reach, fx.distance + kSlack);
    }
    void Unfile(TransparentBehindFX& fx) {
        if (std::exchange(fx.filed, false)) cells.Unfile(fx.cell, fx);
    }
    void NoteMoved(TransparentBehindFX& fx) {
        if (!std::exchange(fx.moved, true)) moved.emplace_back(fx);
    }

private:
    /// Before the frame's walk, so that those woken look in it.
    void OnPhysicsDone() override {
        for (const auto& fx : std::exchange(moved, {})) {
            if (fx && fx->filed) File(*fx);
            if (fx) fx->moved = false;
        }
        const TheCamera* camera = TheCamera::Get();
        if (!camera || cells.empty()) return;
        const engine::Vec3 target = camera->GetTargetPos();
        cells.ForEachNear(target, reach, [&](TransparentBehindFX& fx) {
            if (!fx.awake && fx.IsRunning() && !fx.IsFarFrom(target)) fx.Wake();
        });
    }

    engine::CellMap<engine::Ref<TransparentBehindFX>> cells{kCellSize};
    std::vector<engine::Ref<TransparentBehindFX>> moved;
    float reach = 0;  ///< The farthest from the target that any of them wakes.
};

namespace {

SeeThroughGrid& Grid() {
    return engine::Local<SeeThroughGrid>();
}

}  // namespace

REGISTER_TYPE(TransparentBehindFX);

void TransparentBehindFX::Describe(engine::Fields& fields) {
    fields("opacity", opacity);
    fields("distance", distance);
    fields("refresh_rate", refresh_rate);
}

const engine::LiveList<TransparentBehindFX>& TransparentBehindFX::GetAll() {
    return engine::Live<TransparentBehindFX>();
}

bool TransparentBehindFX::LetsTapThrough(const engine::RaycastHit& hit) {
    if (!hit.collider->IsTrigger()) return false;
    const auto* fx = hit.Object().FindInParents<TransparentBehindFX>();
    return fx && fx->IsSeeThrough();
}

void TransparentBehindFX::OnCreate() {
    engine::Live<TransparentBehindFX>().Add(*this);
    select = Find<Selectable>();
    for (auto* renderer : Object().FindAllInChildren<engine::MeshRenderer>()) {
        if (MaterialTool::HasColor(&renderer->GetMaterial())) renders.push_back({renderer});
    }
    Grid().File(*this);
    awake = false;
    SetFrameCalls(false);
}

void TransparentBehindFX::OnFrame() {
    const TheCamera* camera = TheCamera::Get();
    // Its slow updates would only keep the opaque look, until the target comes near.
    if (!is_transparent && (!camera || IsFarFrom(camera->GetTargetPos()))) {
        awake = false;
        SetFrameCalls(false);
        return;
    }
    if (select && !select->IsActive()) return;
    timer += engine::FrameTime();
    if (timer <= refresh_rate || !camera) return;
    timer = 0;
    const engine::Vec3 from_target = Position() - camera->GetTargetPos();
    SetMaterial(from_target.Length() < distance && Dot(camera->GetFacingFront(), from_target) < 0);
}

void TransparentBehindFX::OnEnd() {
    Grid().Unfile(*this);
}

void TransparentBehindFX::OnTransformChanged() {
    if (filed) Grid().NoteMoved(*this);
}

bool TransparentBehindFX::IsFarFrom(engine::Vec3 target) const {
    return (Position() - target).Length() >= distance + kSlack;
}

void TransparentBehindFX::Wake() {
    awake = true;
    SetFrameCalls(true);
}

void TransparentBehindFX::SetMaterial(bool transparent) {
    is_transparent = transparent;
    if (transparent && !awake) Wake();  // to turn it back in time
    for (Look& look : renders) {
        if (!look.renderer || (!transparent && !look.opaque)) continue;
        if (!look.opaque) {
            look.opaque = look.renderer->GetMaterial().Copy();
            look.transparent = look.opaque->Copy();
            look.transparent->color.a *= opacity;
            MaterialTool::ChangeRenderMode(look.transparent.get(), BlendMode::Fade);
        }
        look.renderer->SetMaterial(transparent ? look.transparent.get() : look.opaque.get());
    }
}

}  // namespace Thistlewake
