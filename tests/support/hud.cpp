/*
 * Drives one device's HUD with a person's gestures and reads its slots back. A gesture on a widget
 * finds it by name, acts, then settles for half a second so the game can react. OpenRecipe builds
 * on this: it searches the open panels for the wanted slot and hands that slot's name to Touch.
 * Carry bypasses the gestures and writes the pockets directly, so it has to make the same write on
 * every peer.
 */
#include "support/hud.h"

#include <stdexcept>

#include "core/data/item_data.h"
#include "ui/crafting/craft_panel.h"
#include "ui/items/item_slot.h"
#include "ui/panels/modal_panels.h"

namespace test {

using namespace Thistlewake;

namespace {

// Gives the name of the first slot that passes, which Touch then looks up again as a widget.
template <class Slot, class Filter>
std::string FindSlot(const UISlotPanel& panel, Filter accept) {
    for (const Slot* slot : panel.Object().FindAllInChildren<Slot>()) {
        if (accept(*slot)) return slot->Object().name;
    }
    throw std::runtime_error(panel.Object().name + " does not list the recipe.");
}

}  // namespace

HudUser::HudUser(Game& game, Device& device) : User(game, device), player(game, device) {
    device.Use();
    if (!game.RunUntil([] { return ConnectingPanel::Get()->IsFullyHidden(); })) {
        throw std::runtime_error("The connecting panel stays.");
    }
}

void HudUser::Carry(const std::vector<Stack>& stacks) {
    const int player_id = player->PlayerID();
    for (const auto& peer : player.game.All()) {
        const engine::Runtime::Scope scope(peer->GetRuntime());
        const auto pockets = InventoryData::Get(InventoryType::Inventory, player_id);
        for (int slot = 0; slot < pockets->size; ++slot) pockets->SetInventoryItem(slot, nullptr);
        int slot = -1;
        for (const auto& [id, quantity, condition] : stacks) {
            // Counted before the empty check, so a free entry still uses up its pocket: an empty
            // entry followed by a stick puts the stick in slot 1.
            ++slot;
            if (id.empty()) continue;
            // The uid comes from the same parts on each peer, so their copies of a stack match. A
            // durability of 50 at condition 0.5 gives 25.
            pockets->AddItemAt(id, slot, quantity, ItemData::Get(id)->durability * condition,
                               engine::Format("{}_{}_{}", id, player_id, slot));
        }
    }
    Settle();
}

void HudUser::Touch(std::string_view what) {
    Tap(what);
    Settle();
}

void HudUser::LongPress(std::string_view what) {
    Hold(Where(what), 0.7);
    Settle();
}

void HudUser::RightClick(std::string_view what) {
    Click(Where(what), MouseButton::Right);
    Settle();
}

void HudUser::OpenRecipe(std::string_view id) {
    player.device.Use();
    const CraftData* recipe = CraftData::Get(id);
    if (!recipe->HasGroup(CraftSubPanel::Get()->GetCurrentCategory())) {
        Touch(FindSlot<CategorySlot>(*CraftPanel::Get(), [&](const CategorySlot& tab) {
            return recipe->HasGroup(tab.group);
        }));
    }
    // Cells are matched by the recipe's address, not its id, so the recipe is looked up after this
    // device is put in use.
    Touch(FindSlot<ItemSlot>(*CraftSubPanel::Get(),
                             [&](const ItemSlot& cell) { return cell.GetCraftable() == recipe; }));
}

void HudUser::TouchWorld(engine::Vec3 point) {
    player.TapOn(point);
    Settle();
}

std::string HudUser::Shown(std::string_view slot) const {
    const engine::Runtime::Scope scope(player.device.GetRuntime());
    const engine::SceneObject* object = FindWidget(slot);
    if (!object) throw std::runtime_error(engine::Format("{} is not shown.", slot));
    const ItemSlot& shown = object->Require<ItemSlot>();
    const CraftData* item = shown.GetCraftable();
    return item ? engine::Format("{} {}", shown.GetQuantity(), item->id) : "";
}

}  // namespace test
