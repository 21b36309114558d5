#pragma once

#include "ui/toolkit/ui_slot_panel.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace Thistlewake {

class CraftStation;
class GroupData;
class PlayerCharacter;

/// A button for one group of recipes. It stays lit while that group's recipes are open.
class CategorySlot : public UISlot {
public:
    const GroupData* group = nullptr;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> highlight;  ///< May be none.

    void Describe(engine::Fields& fields) override;

    void SetSlot(const GroupData& category);

private:
    void OnBegin() override;
    void OnFrame() override;
};

/// One of the two lists by which a recipe is chosen.
class CraftList : public UISlotPanel {
public:
    engine::Ref<engine::Animator> animator;  ///< Its "Visible" follows the panel. May be none.

    void Describe(engine::Fields& fields) override;

    PlayerCharacter* GetPlayer() const;

    virtual void OnClick(UISlot& slot) = 0;
    virtual void OnAccept(UISlot& slot) = 0;
    virtual void OnCancel(UISlot& slot) = 0;

protected:
    void OnCreate() override;
    void UpdateAnimator();
    /// Opens the slot under the gamepad's cursor if that has moved, or if nothing `is_open`.
    bool OpenSlotAtCursor(bool is_open);

private:
    engine::Ref<UISlot> prev_slot;
};

/// The categories of what the player can make here: at a station, the station's.
class CraftPanel : public CraftList {
public:
    static CraftPanel* Get() { return engine::Instance<CraftPanel>(); }

    void Show(bool instant = false) override;
    void Hide(bool instant = false) override;
    void RefreshPanel() override;
    void RefreshCategories();

    void OnClick(UISlot& slot) override;
    void OnAccept(UISlot& slot) override;
    void OnCancel(UISlot& slot) override;
    void CancelSelection();
    void CancelSubSelection();
    int GetSelected() const { return selected_slot; }

private:
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;
    void CloseCategory();
    bool WantsFocus() const;

    engine::Ref<CraftStation> current_staton;
    int selected_slot = -1;
};

/// The recipes of one category. Its slots are `ItemSlot`s.
class CraftSubPanel : public CraftList {
public:
    engine::Ref<engine::Text> title;

    void Describe(engine::Fields& fields) override;

    static CraftSubPanel* Get() { return engine::Instance<CraftSubPanel>(); }

    void ShowCategory(const GroupData* group);
    void Show(bool instant = false) override;
    void Hide(bool instant = false) override;
    void ShowAnim(bool visi);
    void RefreshPanel() override;
    void RefreshCraftPanel();

    void OnClick(UISlot& slot) override;
    void OnAccept(UISlot& slot) override;
    void OnCancel(UISlot& slot) override;
    void CancelSelection();
    const GroupData* GetCurrentCategory() const { return current_category; }

private:
    void OnCreate() override;

    const GroupData* current_category = nullptr;
};

}  // namespace Thistlewake
