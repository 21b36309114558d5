/*
 * Gathers one frame of input into a single record, which the getters in the header then read.
 * OnFrame empties the record, lets the keyboard fill it unless a text is being typed, adds a
 * linked gamepad on top, and caps the two stick directions last.
 */
#include "player/controls/player_controls.h"

#include "core/the_game.h"
#include "engine/input/input.h"

namespace Thistlewake {

using engine::Input;
using engine::Key;
using engine::Vec2;

namespace {

float Axis(Key negative, Key positive) {
    const Input& input = Input::Get();
    // Two opposite keys held together cancel out to 0.
    return (input.IsHeld(positive) ? 1.f : 0.f) - (input.IsHeld(negative) ? 1.f : 0.f);
}

/// The direction in the frame in which it is first pushed, and zero while it is kept up.
Vec2 StepOnce(Vec2 direction, bool& was_pushed) {
    // Holding W for three frames gives (0, 1) once and then zero twice. Rolling from W to D
    // without a gap gives no second step, because the push never ended.
    const bool is_pushed = direction.Length() > 0.5f;
    const bool is_new = is_pushed && !was_pushed;
    was_pushed = is_pushed;
    return is_new ? direction : Vec2{};
}

Vec2 AtMostUnit(Vec2 stick) {
    // W and D together give (1, 1), which is cut to about (0.71, 0.71) so that diagonals are no
    // faster. A stick pushed halfway keeps its length.
    return stick.Length() > 1 ? stick.Normalized() : stick;
}

}  // namespace

REGISTER_TYPE(PlayerControls);
REGISTER_TYPE(PlayerControlsGamepad);

void PlayerControls::Describe(engine::Fields& fields) {
    fields("action_key", action_key);
    fields("attack_key", attack_key);
    fields("jump_key", jump_key);
    fields("cam_rotate_left", cam_rotate_left);
    fields("cam_rotate_right", cam_rotate_right);
    fields("craft_key", craft_key);
    fields("ui_select", ui_select);
    fields("ui_use", ui_use);
    fields("ui_cancel", ui_cancel);
    fields("menu_accept", menu_accept);
    fields("menu_cancel", menu_cancel);
    fields("menu_pause", menu_pause);
    fields("gamepad_controls", gamepad_controls);
}

PlayerControls* PlayerControls::Get() {
    return engine::Instance<PlayerControls>();
}

bool PlayerControls::IsAnyGamePad() {
    return Get() && Get()->gamepad_controls;
}

bool PlayerControls::IsPressedByName(std::string_view name) const {
    const Input& input = Input::Get();
    return !input.wants_text && input.WasPressed(engine::KeyFromName(name));
}

void PlayerControls::OnCreate() {
    // The first instance stays the shared one, and later ones do not replace it.
    if (!Get()) engine::Instance<PlayerControls>() = this;
    if (TheGame::IsMobile()) gamepad_controls = false;
}

void PlayerControls::OnFrame() {
    now = {};
    if (!Input::Get().wants_text) ReadKeyboard();
    if (gamepad_linked && gamepad_controls) ReadGamepad();
    // Capping waits until both devices are in: a key and a stick both pushed right add up to 2 and
    // come out as 1.
    now.move = AtMostUnit(now.move);
    now.freelook = AtMostUnit(now.freelook);
}

void PlayerControls::ReadKeyboard() {
    const Vec2 letters{Axis(Key::A, Key::D), Axis(Key::S, Key::W)};
    const Vec2 arrows{Axis(Key::LeftArrow, Key::RightArrow), Axis(Key::DownArrow, Key::UpArrow)};
    now.move = letters;
    if (gamepad_controls) now.freelook = arrows;
    // Each kind of step has its own memory, since letters count for menus but not for the rest of
    // the interface.
    now.menu_move = StepOnce(letters + arrows, menu_moved);
    now.ui_move = StepOnce(arrows, ui_moved);
    now.rotate_cam = Axis(cam_rotate_left, cam_rotate_right);

    const Input& input = Input::Get();
    now.press_action = input.WasPressed(action_key);
    now.press_attack = input.WasPressed(attack_key);
    now.press_jump = input.WasPressed(jump_key);
    now.press_craft = input.WasPressed(craft_key);
    now.press_accept = input.WasPressed(menu_accept);
    now.press_cancel = input.WasPressed(menu_cancel);
    now.press_pause = input.WasPressed(menu_pause);
    now.press_ui_select = input.WasPressed(ui_select);
    now.press_ui_use = input.WasPressed(ui_use);
    now.press_ui_cancel = input.WasPressed(ui_cancel);
}

void PlayerControls::ReadGamepad() {
    // Calling an empty std::function throws, so these hooks must be filled before gamepad_linked
    // is set.
    now.move += gamepad_move();
    now.freelook += gamepad_freelook();
    now.rotate_cam += gamepad_camera().x;
    now.ui_move += gamepad_dpad();
    now.menu_move += gamepad_menu() + gamepad_dpad();

    const auto poll = [](bool& pressed, const PressAction& button) {
        // The button is not asked when a key has already given the command.
        pressed = pressed || button();
    };
    poll(now.press_action, gamepad_action);
    poll(now.press_attack, gamepad_attack);
    poll(now.press_jump, gamepad_jump);
    poll(now.press_craft, gamepad_craft);
    poll(now.press_accept, gamepad_accept);
    poll(now.press_cancel, gamepad_cancel);
    poll(now.press_pause, gamepad_pause);
    // Accept and cancel are asked for two commands each, so their hooks must give the same answer
    // twice in a frame.
    poll(now.press_ui_select, gamepad_accept);
    poll(now.press_ui_use, gamepad_use);
    poll(now.press_ui_cancel, gamepad_cancel);
    if (gamepad_update) gamepad_update();
}

}  // namespace Thistlewake
