#include "world/effects/transparent_behind_fx.h"

#include "core/scene/material_tool.h"
#include "engine/graphics/mesh_renderer.h"
#include "player/controls/the_camera.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

REGISTER_TYPE(TransparentBehindFX);

void TransparentBehindFX::Describe(engine::Fields& fields) {
    fields("opacity", opacity);
    fields("distance", distance);
    fields("refresh_rate", refresh_rate);
}

const engine::LiveList<TransparentBehindFX>& TransparentBehindFX::GetAll() {
    return engine::Live<TransparentBehindFX>();
}

void TransparentBehindFX::OnCreate() {
    engine::Live<TransparentBehindFX>().Add(*this);
    select = Find<Selectable>();
    for (auto* renderer : Object().FindAllInChildren<engine::MeshRenderer>()) {
        if (MaterialTool::HasColor(&renderer->GetMaterial())) renders.push_back({renderer});
    }
}

void TransparentBehindFX::OnFrame() {
    if (select && !select->IsActive()) return;
    timer += engine::FrameTime();
    const TheCamera* camera = TheCamera::Get();
    if (timer <= refresh_rate || !camera) return;
    timer = 0;
    const engine::Vec3 from_target = Position() - camera->GetTargetPos();
    SetMaterial(from_target.Length() < distance && Dot(camera->GetFacingFront(), from_target) < 0);
}

void TransparentBehindFX::SetMaterial(bool transparent) {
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
