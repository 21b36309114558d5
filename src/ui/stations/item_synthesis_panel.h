#pragma once

#include <string>

#include "ui/items/item_slot_panel.h"

namespace Thistlewake {

class InventoryChange;
class ItemSynthesisData;
struct SynthesizedItem;

/// A grid whose items, one from each filled slot, are fused at the press of a button.
class ItemSynthesisPanel : public ItemSlotPanel {
public:
    static constexpr int kGridSize = 15;

    const ItemSynthesisData* itemSynthesisData = nullptr;
    engine::Ref<engine::Text> txtResult;  ///< May be none.
    engine::Ref<engine::Button> btnSynthesis, btnClose;
    /// Whose grid is shown when no item opened the panel. None: it is then empty.
    const ItemData* default_item = nullptr;

    void Describe(engine::Fields& fields) override;

    static ItemSynthesisPanel* Get(int player_id) {
        return FindOfPlayer<ItemSynthesisPanel>(player_id);
    }
    static const engine::LiveList<ItemSynthesisPanel>& GetAll() {
        return engine::Live<ItemSynthesisPanel>();
    }
    static bool IsAnyVisible();

    /// The grid has `kGridSize` slots, whatever `max`.
    void ShowItemSynthesis(PlayerCharacter& player, const std::string& uid, int max);
    void DoSynthesis();
    void Show(bool instant = false) override;
    void Hide(bool instant = false) override;

private:
    void OnCreate() override;

    /// False when the output's group has nothing to give.
    bool AddOutput(const SynthesizedItem& output, InventoryChange& change) const;
    void ShowResult(const std::string& message);

    engine::RoutineHandle result_timer;
};

}  // namespace Thistlewake
