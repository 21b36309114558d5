#include "world/objects/read_object.h"

#include "engine/physics/physics.h"
#include "player/controls/player_controls_mouse.h"
#include "ui/panels/read_panels.h"
#include "world/effects/transparent_behind_fx.h"
#include "world/objects/selectable.h"

namespace Thistlewake {
namespace {

constexpr float kSightRange = 100;

/// What a player sees first along a tap's ray: anything solid, and the volume of anything that can
/// be tapped. A volume that only senses who walks in is not seen.
bool IsSeen(const engine::RaycastHit& hit) {
    if (!hit.collider->IsTrigger()) return true;
    if (TransparentBehindFX::LetsTapThrough(hit)) return false;
    return hit.Object().FindInParents<Selectable>() || hit.Object().FindInParents<ReadObject>();
}

}  // namespace

REGISTER_TYPE(ReadObject);

void ReadObject::Describe(engine::Fields& fields) {
    fields("title", title);
    fields("text", text);
}

// A whole tap, so that a thumb which starts the joystick over a sign does not open it.
void ReadObject::OnBegin() {
    if (PlayerControlsMouse* pointer = PlayerControlsMouse::Get()) {
        pointer->onClick.Subscribe(*this, [this](engine::Vec3) { OnClick(); });
    }
}

// Only the sign itself: one seen behind a wall or through a tree's leaves is not the one tapped.
void ReadObject::OnClick() {
    ReadPanel* panel = ReadPanel::Get(0);
    if (!panel) return;
    const engine::Ray ray = PlayerControlsMouse::Get()->GetMouseCameraRay();
    for (const engine::RaycastHit& hit : engine::RaycastAll(ray, kSightRange)) {
        if (!IsSeen(hit)) continue;
        if (hit.Object().IsWithin(Object())) panel->ShowPanel(title, text);
        return;
    }
}

}  // namespace Thistlewake
