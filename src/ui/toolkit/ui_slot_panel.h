#pragma once

#include <vector>

#include "ui/toolkit/ui_panel.h"
#include "ui/toolkit/ui_slot.h"

namespace Thistlewake {

class ItemSlot;

/// A panel of slots. It relays their gestures, redraws a few times a second while it is visible,
/// and can hold the gamepad's focus.
class UISlotPanel : public UIPanel {
public:
    float refresh_rate = 0.1f;  ///< Seconds.
    int slots_per_row = 99;
    /// Left empty, it takes the slots below its object that no other panel is nearer to.
    std::vector<engine::Ref<UISlot>> slots;

    engine::Event<UISlot&> onClickSlot, onRightClickSlot, onLongClickSlot, onDoubleClickSlot;
    engine::Event<UISlot&> onDragStart, onDragEnd;
    engine::Event<UISlot&, UISlot&> onDragTo;
    /// A slot of another item panel was dragged onto this panel.
    engine::Event<UISlot&> onAnotherPanelDragTo;
    engine::Event<UISlot&> onPressAccept, onPressCancel, onPressUse;

    int selection_index = 0;        ///< Of the slot under the gamepad's cursor.
    bool unfocus_when_out = false;  ///< Moving the cursor over the edge drops the focus.

    void Describe(engine::Fields& fields) override;

    virtual void RefreshPanel() {}
    void SlowUpdate() { RefreshPanel(); }

    void Focus();
    bool IsFocused() const { return focused; }
    static void UnfocusAll();
    static UISlotPanel* GetFocusedPanel();
    static const engine::LiveList<UISlotPanel>& GetAll() { return engine::Live<UISlotPanel>(); }

    UISlot* GetSlot(int index) const;
    UISlot* GetSelectSlot() const { return GetSlot(selection_index); }
    ItemSlot* GetDragSlot() const;
    void PressSlot(int index);
    bool IsSelectedInvisible() const;
    bool IsSelectedValid() const;
    int CountActiveSlots() const;

protected:
    void OnCreate() override;
    void OnFrame() override;

    void HideSlots();
    void UnselectSlots();

    template <class Slot>
    std::vector<Slot*> SlotsOf() const {
        std::vector<Slot*> found;
        for (UISlot* slot : slots) {
            if (auto* match = dynamic_cast<Slot*>(slot)) found.push_back(match);
        }
        return found;
    }

private:
    void Relay(UISlot& slot);

    bool focused = false;
    float timer = 0;
};

}  // namespace Thistlewake
