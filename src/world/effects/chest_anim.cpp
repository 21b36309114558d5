/*
 * Eases the lid and its outline toward an open or a shut rotation each frame, depending on whether
 * the item panel for this chest's UID is visible. The lid's rotation at the start counts as shut,
 * for the outline too.
 */
#include "world/effects/chest_anim.h"

#include "ui/items/item_slot_panel.h"
#include "world/objects/selectable.h"

namespace Thistlewake {

using engine::Quat;

namespace {

constexpr engine::Vec3 kOpenTurn{-90, 0, 0};
constexpr float kSwingSpeed = 10;

}  // namespace

REGISTER_TYPE(ChestAnim);

void ChestAnim::Describe(engine::Fields& fields) {
    fields("chest_lid", chest_lid);
    fields("chest_lid_outline", chest_lid_outline);
}

void ChestAnim::OnBegin() {
    select = Require<Selectable>();
    if (chest_lid) start_rot = chest_lid->LocalRotation();
}

void ChestAnim::OnFrame() {
    const ItemSlotPanel* panel = ItemSlotPanel::Get(select->GetUID());
    // A chest without a UID stays shut, whatever panel the lookup finds.
    const bool is_open = !select->GetUID().empty() && panel && panel->IsVisible();
    const Quat target = is_open ? Quat::Euler(kOpenTurn) * start_rot : start_rot;
    for (engine::SceneObject* lid : {chest_lid.Get(), chest_lid_outline.Get()}) {
        if (!lid) continue;
        // A frame of 0.02 s covers 0.2 of the turn that is left, so the lid slows as it nears its
        // target.
        lid->SetLocalRotation(
            Slerp(lid->LocalRotation(), target, kSwingSpeed * engine::FrameTime()));
    }
}

}  // namespace Thistlewake
