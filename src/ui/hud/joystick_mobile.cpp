/*
 * Follows the pointer controls each frame: fades the joystick, moves it to the steering point and
 * pushes the pin along the steering direction. Off mobile it disables itself at creation, with the
 * canvas already transparent.
 */
#include "ui/hud/joystick_mobile.h"

#include "core/the_game.h"
#include "engine/widgets/widget.h"
#include "player/controls/player_controls_mouse.h"
#include "ui/player_ui.h"

namespace Thistlewake {
namespace {

constexpr float kFadeSpeed = 4;
constexpr float kPinTravel = 50;

}  // namespace

REGISTER_TYPE(JoystickMobile);

void JoystickMobile::Describe(engine::Fields& fields) {
    fields("pin", pin);
}

void JoystickMobile::OnCreate() {
    canvas = Require<engine::CanvasGroup>();
    rect = Require<engine::Widget>();
    canvas->alpha = 0;
    if (!TheGame::IsMobile()) SetEnabled(false);
}

void JoystickMobile::OnFrame() {
    const PlayerControlsMouse* pointer = PlayerControlsMouse::Get();
    if (!pointer) return;
    const PlayerUI* hud = PlayerUI::GetSelf();
    const bool steers = pointer->IsJoystickActive() && !(hud && hud->IsBuildMode());
    // A full fade takes a quarter of a second at this speed.
    canvas->alpha =
        engine::MoveTowards(canvas->alpha, steers ? 1 : 0, kFadeSpeed * engine::FrameTime());
    // Moved only while steering, so the joystick fades out where it was last held.
    if (steers) rect->MoveToScreenPoint(pointer->GetJoystickPos());
    pin->position = pointer->GetJoystickDir() * kPinTravel;
}

}  // namespace Thistlewake
