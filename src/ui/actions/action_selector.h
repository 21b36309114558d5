#pragma once

#include <span>

#include "ui/toolkit/ui_slot_panel.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace Thistlewake {

class PlayerCharacter;
class SAction;
class Selectable;

/// One action that a menu offers. It is lit while the gamepad's cursor is on it.
class ActionSelectorButton : public UISlot {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Image> highlight;  ///< May be none.

    void Describe(engine::Fields& fields) override;

    void SetButton(const SAction& offered);
    const SAction* GetAction() const { return action; }

private:
    void OnCreate() override;
    void OnFrame() override;

    const SAction* action = nullptr;
};

/// One button for each action that a player may choose by hand.
class ActionMenu : public UISlotPanel {
public:
    void Hide(bool instant = false) override;
    virtual void RefreshSelector() = 0;
    virtual void OnClickAction(const SAction* action) = 0;

    /// Of both kinds.
    static void HideAll();
    static bool IsAnyOnScreen();

protected:
    void OnCreate() override;
    void OnBegin() override;
    virtual void OnAccept(UISlot& button);
    virtual void OnCancel() { Hide(); }

    void List(std::span<const SAction* const> actions,
              engine::FunctionRef<bool(const SAction&)> can_do);
    void Open();

    engine::Ref<engine::Animator> animator;

private:
    void OnClick(UISlot& button);
    void OnMouseClick(engine::Vec3) { Hide(); }
};

/// The menu of a world object. It floats where the object was used, until the player walks off.
class ActionSelector : public ActionMenu {
public:
    static ActionSelector* Get() { return engine::Instance<ActionSelector>(); }

    using ActionMenu::Show;
    /// Opens on the device of `user` only.
    void Show(PlayerCharacter* user, Selectable* target, engine::Vec3 pos);
    void Hide(bool instant = false) override;
    void RefreshSelector() override;
    void OnClickAction(const SAction* action) override;

    Selectable* GetSelectable() const;
    PlayerCharacter* GetPlayer() const;

private:
    void OnCreate() override;
    void OnFrame() override;
    bool IsInReach() const;
    void FollowGamepad();

    engine::Ref<PlayerCharacter> character;
    engine::Ref<Selectable> select;
    engine::Vec3 interact_pos;
};

/// The menu of the item in a slot.
class ActionSelectorUI : public ActionMenu {
public:
    static ActionSelectorUI* Get() { return engine::Instance<ActionSelectorUI>(); }

    using ActionMenu::Show;
    void Show(ItemSlot* target);
    void RefreshSelector() override;
    void OnClickAction(const SAction* action) override;

    PlayerCharacter* GetPlayer() const;

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnAccept(UISlot& button) override;
    void OnCancel() override;

    engine::Ref<ItemSlot> slot;
    engine::Ref<UISlotPanel> prev_panel;  ///< Had the gamepad's focus before.
};

}  // namespace Thistlewake
