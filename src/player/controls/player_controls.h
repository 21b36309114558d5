/*
 * Holds the key bindings, the hooks through which a gamepad joins in, and the getters by which
 * other code reads the player's commands. The command getters answer from one record that OnFrame
 * rebuilds, so their answers stay the same between two updates. IsPressedByName is the exception
 * and asks the input directly.
 */
#pragma once

#include <functional>
#include <string_view>

#include "engine/input/key.h"
#include "engine/scene/component.h"

namespace Thistlewake {

/// The keyboard, as the game's commands for this frame. Keys are silent while a text is typed.
class PlayerControls : public engine::Component {
public:
    using Key = engine::Key;
    using Vec2 = engine::Vec2;
    using MoveAction = std::function<Vec2()>;
    using PressAction = std::function<bool()>;

    Key action_key = Key::Space;
    Key attack_key = Key::LeftShift;
    Key jump_key = Key::LeftControl;
    Key cam_rotate_left = Key::Q;
    Key cam_rotate_right = Key::E;
    Key craft_key = Key::C;
    // Shares its default with menu_accept, as ui_cancel does with menu_cancel. One press then sets
    // both commands, and the reader picks the one that suits what is open.
    Key ui_select = Key::Return;
    Key ui_use = Key::RightShift;
    Key ui_cancel = Key::Backspace;
    Key menu_accept = Key::Return;
    Key menu_cancel = Key::Backspace;
    Key menu_pause = Key::Escape;
    bool gamepad_controls = false;  ///< Never on a mobile device.

    // A gamepad integration fills all of these but the last, which it may, and sets the flag.
    bool gamepad_linked = false;
    // The d-pad feeds both the interface and the menu steps, while only the x of gamepad_camera is
    // used.
    MoveAction gamepad_move, gamepad_freelook, gamepad_menu, gamepad_dpad, gamepad_camera;
    // The answer is taken as a press as it stands, so a hook that stays true while its button is
    // held repeats the command in every frame.
    PressAction gamepad_pause, gamepad_action, gamepad_attack, gamepad_jump;
    PressAction gamepad_craft, gamepad_use, gamepad_accept, gamepad_cancel;
    // Called after all the other hooks have been read for the frame.
    std::function<void()> gamepad_update;

    void Describe(engine::Fields& fields) override;

    // Null until an instance has been created, so callers need to test it.
    static PlayerControls* Get();
    static bool IsAnyGamePad();
    bool IsGamePad() const { return gamepad_controls; }

    Vec2 GetMove() const { return now.move; }
    Vec2 GetFreelook() const { return now.freelook; }
    float GetRotateCam() const { return now.rotate_cam; }
    // Ignores a slight drift of the stick, such as 0.05, which GetMove still returns.
    bool IsMoving() const { return now.move.Length() > 0.1f; }

    bool IsPressAction() const { return now.press_action; }
    bool IsPressAttack() const { return now.press_attack; }
    bool IsPressJump() const { return now.press_jump; }
    bool IsPressCraft() const { return now.press_craft; }
    bool IsPressMenuAccept() const { return now.press_accept; }
    bool IsPressMenuCancel() const { return now.press_cancel; }
    bool IsPressPause() const { return now.press_pause; }
    bool IsPressUISelect() const { return now.press_ui_select; }
    bool IsPressUIUse() const { return now.press_ui_use; }
    bool IsPressUICancel() const { return now.press_ui_cancel; }
    bool IsPressedByName(std::string_view name) const;

    // One step for each push: of the arrows in the interface, of W, A, S, D as well in a menu.
    Vec2 GetUIMove() const { return now.ui_move; }
    // Measures the length, where the four below look at one axis each. A gamepad push of (0.4,
    // 0.4) has a length of about 0.57, so it counts here but as none of the directions.
    bool IsUIPressAny() const { return now.ui_move.Length() > kPush; }
    bool IsUIPressLeft() const { return now.ui_move.x < -kPush; }
    bool IsUIPressRight() const { return now.ui_move.x > kPush; }
    bool IsUIPressUp() const { return now.ui_move.y > kPush; }
    bool IsUIPressDown() const { return now.ui_move.y < -kPush; }
    Vec2 GetMenuMove() const { return now.menu_move; }
    bool IsMenuPressLeft() const { return now.menu_move.x < -kPush; }
    bool IsMenuPressRight() const { return now.menu_move.x > kPush; }
    bool IsMenuPressUp() const { return now.menu_move.y > kPush; }
    bool IsMenuPressDown() const { return now.menu_move.y < -kPush; }

private:
    static constexpr float kPush = 0.5f;

    // Assigning an empty record is what clears the last frame, so a new command needs a default
    // that means not given.
    struct Commands {
        Vec2 move, freelook, menu_move, ui_move;
        float rotate_cam = 0;
        bool press_action = false, press_attack = false, press_jump = false, press_craft = false;
        bool press_accept = false, press_cancel = false, press_pause = false;
        bool press_ui_select = false, press_ui_use = false, press_ui_cancel = false;
    };

    void OnCreate() override;
    void OnFrame() override;
    void ReadKeyboard();
    void ReadGamepad();

    Commands now;
    // Kept apart from ui_moved because the two can differ: pressing the up arrow while W is held
    // is a new step for the interface, but not for a menu.
    bool menu_moved = false;
    bool ui_moved = false;
};

/// Says which player a gamepad integration steers.
class PlayerControlsGamepad : public engine::Component {
public:
    int player_id = 0;

    void Describe(engine::Fields& fields) override { fields("player_id", player_id); }
};

}  // namespace Thistlewake
