/*
 * Runs a fusion grid in which the player lays out items and presses a button to trade them for
 * random outputs. ShowItemSynthesis binds the grid and the player, then Show clears what was left
 * and draws it. DoSynthesis reads the grid, lets ItemSynthesisData roll the outputs, and gathers
 * the spends and gains in one InventoryChange for the player's inventory to commit. ShowResult
 * then tells the outcome for a few seconds.
 */
#include "ui/stations/item_synthesis_panel.h"

#include "core/data/item_data.h"
#include "engine/widgets/controls.h"
#include "engine/widgets/graphic.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "ui/stations/item_synthesis.h"

namespace Thistlewake {
namespace {

constexpr float kResultSeconds = 3;

}  // namespace

REGISTER_TYPE(ItemSynthesisPanel);

void ItemSynthesisPanel::Describe(engine::Fields& fields) {
    ItemSlotPanel::Describe(fields);
    fields("itemSynthesisData", itemSynthesisData);
    fields("txtResult", txtResult);
    fields("btnSynthesis", btnSynthesis);
    fields("btnClose", btnClose);
    fields("default_item", default_item);
}

void ItemSynthesisPanel::OnCreate() {
    ItemSlotPanel::OnCreate();
    engine::Live<ItemSynthesisPanel>().Add(*this);
    btnClose->onClick.Subscribe(*this, [this] { Hide(); });
    btnSynthesis->onClick.Subscribe(*this, &ItemSynthesisPanel::DoSynthesis);
    onPressCancel.Subscribe(*this, [this](UISlot&) { Hide(); });
    onAnotherPanelDragTo.Subscribe(*this, &ItemSynthesisPanel::OnAnotherPanelDragTo);
}

bool ItemSynthesisPanel::IsAnyVisible() {
    return GetAll().Find([](const ItemSynthesisPanel& panel) { return panel.IsVisible(); });
}

void ItemSynthesisPanel::ShowItemSynthesis(PlayerCharacter& player, const std::string& uid,
                                           int /*max*/) {
    if (uid.empty()) return;
    // Bound before Show, which falls back to `default_item` when it finds no uid.
    SetInventory(InventoryType::Synthesis, uid, kGridSize);
    SetPlayer(&player);
    Show();
}

void ItemSynthesisPanel::Show(bool instant) {
    if (inventory_uid.empty() && default_item) {
        SetInventory(InventoryType::Synthesis, default_item->id, kGridSize);
    }
    for (ItemSlot* slot : SlotsOf<ItemSlot>()) slot->SetSlot(nullptr, 0);
    if (txtResult) txtResult->Object().SetActive(false);
    RefreshPanel();
    ItemSlotPanel::Show(instant);
}

void ItemSynthesisPanel::Hide(bool instant) {
    ItemSlotPanel::Hide(instant);
    SetInventory(InventoryType::Synthesis, "", 0);
    CancelSelection();
}

void ItemSynthesisPanel::DoSynthesis() {
    if (!itemSynthesisData || !current_player) return;
    const auto grid = GetInventory();
    std::vector<const ItemData*> inputs;
    InventoryChange change;
    // No grid leaves `inputs` empty, and the test after the roll ends the attempt before anything
    // is spent.
    for (int place = 0; grid && place < kGridSize; ++place) {
        if (!grid->GetItem(place)) continue;
        inputs.push_back(grid->GetItem(place));
        change.SpendAt({grid, place});
    }

    const auto outputs = itemSynthesisData->SynthesizeItems(inputs);
    if (!outputs || !grid) return ShowResult(itemSynthesisData->invalidSynthesisTip);
    bool has_output = false;
    // `|=` does not short-circuit, so outputs after the first success are still added to the
    // change.
    for (const SynthesizedItem& output : *outputs) has_output |= AddOutput(output, change);
    // Commit stands left of `&&` so that it runs even without an output: a fitting recipe whose
    // rolls all fail still costs its inputs.
    const bool succeeded = current_player->Inventory().Commit(change) && has_output;
    ShowResult(succeeded ? itemSynthesisData->synthesisSuccessTip
                         : itemSynthesisData->synthesisFailureTip);
    RefreshPanel();
}

bool ItemSynthesisPanel::AddOutput(const SynthesizedItem& output, InventoryChange& change) const {
    std::vector<const CraftData*> choices = CraftData::GetAllInGroup(output.groupData);
    // Must come before the draw: the chosen entry's item is dereferenced below, and a group with
    // only itemless entries has to count as empty.
    std::erase_if(choices, [](const CraftData* choice) { return !choice->GetItem(); });
    if (choices.empty()) return false;
    const int index = engine::Rng().Range(0, static_cast<int>(choices.size()));
    engine::LogInfo("Group num ={0} , randomIndex = {1}", choices.size(), index);
    change.GainInto(*GetInventory(), *choices[index]->GetItem());
    return true;
}

void ItemSynthesisPanel::ShowResult(const std::string& message) {
    if (!txtResult) return;
    txtResult->text = message;
    txtResult->Object().SetActive(true);
    // An older timer would hide the new message early. With messages at 0 s and 2 s it would fire
    // at 3 s; stopping it keeps the second up until 5 s.
    result_timer.Stop();
    result_timer = After(kResultSeconds, [this] { txtResult->Object().SetActive(false); });
}

}  // namespace Thistlewake
