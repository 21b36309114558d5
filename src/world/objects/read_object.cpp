#include "world/objects/read_object.h"

#include "engine/physics/physics.h"
#include "player/controls/player_controls_mouse.h"
#include "ui/panels/read_panels.h"

namespace Thistlewake {
namespace {

constexpr float kSightRange = 100;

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

void ReadObject::OnClick() {
    ReadPanel* panel = ReadPanel::Get(0);
    if (!panel) return;
    const engine::Ray ray = PlayerControlsMouse::Get()->GetMouseCameraRay();
    for (const engine::RaycastHit& hit : engine::RaycastAll(ray, kSightRange)) {
        if (hit.Object().IsWithin(Object())) return panel->ShowPanel(title, text);
    }
}

}  // namespace Thistlewake
