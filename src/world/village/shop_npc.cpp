/*
 * Turns a request to buy or sell into a network action, then applies it to the player's gold and
 * inventory. `BuyItem` and `SellItem` change nothing themselves: they trigger the action, and its
 * handler, `DoBuy` or `DoSell`, checks the trade against the state it finds before it changes
 * anything. `OnSpawn` registers both handlers and `OnDespawn` drops them, so trades belong between
 * the two.
 */
#include "world/village/shop_npc.h"

#include <algorithm>
#include <limits>

#include "core/action_types.h"
#include "core/data/group_data.h"
#include "core/data/item_data.h"
#include "core/save/inventory_data.h"
#include "core/save/player_character_data.h"
#include "core/save/save_data.h"
#include "net/the_network.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "ui/stations/shop_panel.h"

namespace Thistlewake {
namespace {

// A negative id is refused before the comparison, so it can't pass by equalling a negative answer
// from the lookup.
bool IsSendersOwnTrade(uint64_t sender, engine::BufferReader payload) {
    const auto trade = engine::ReadRecord<ShopTradeData>(payload);
    return trade.player_id >= 0 &&
           trade.player_id == Tarnwire::TheNetwork::Get()->GetClientPlayerID(sender);
}

void AnnounceTrade() {
    if (ShopPanel* panel = ShopPanel::Get()) panel->AfterTrade();
}

}  // namespace

REGISTER_TYPE(ShopNPC);

void ShopNPC::Describe(engine::Fields& fields) {
    fields("title", title);
    fields("items", items);
    fields("sell_group", sell_group);
}

void ShopNPC::OnSpawn() {
    actions.RegisterSerializable(ActionType::Buy, &ShopNPC::DoBuy);
    actions.RegisterSerializable(ActionType::Sell, &ShopNPC::DoSell);
    // The shop belongs to the server, but its customers are the clients.
    actions.GetAction(ActionType::Buy)->admits = IsSendersOwnTrade;
    // `GetAction` is dereferenced unchecked, so both registrations have to come first.
    actions.GetAction(ActionType::Sell)->admits = IsSendersOwnTrade;
}

void ShopNPC::OnDespawn() {
    actions.Clear();
}

void ShopNPC::OpenShop() {
    if (PlayerCharacter* player = PlayerCharacter::GetNearest(Position())) OpenShop(*player);
}

void ShopNPC::OpenShop(PlayerCharacter& player) {
    ShopPanel* panel = ShopPanel::Get();
    if (panel && player.IsSelf()) panel->ShowShop(player, *this);
}

void ShopNPC::BuyItem(const PlayerCharacter& player, const ItemData& item) {
    if (!IsServer() && !player.IsSelf()) return;
    actions.Trigger(ActionType::Buy, ShopTradeData{player.PlayerID(), &item});
}

void ShopNPC::SellItem(const PlayerCharacter& player, const ItemData& item) {
    if (!IsServer() && !player.IsSelf()) return;
    actions.Trigger(ActionType::Sell, ShopTradeData{player.PlayerID(), &item});
}

bool ShopNPC::CanSell(const ItemData& item) const {
    return !sell_group || item.HasGroup(sell_group);
}

bool ShopNPC::IsForSale(const InventoryItemData& stack) {
    const ItemData* item = stack.GetItem();
    // A bag without a uid has no contents to look up; one whose lookup finds no inventory counts
    // as empty.
    if (!item || !item->IsBag() || stack.uid.empty()) return true;
    const InventoryPtr inside = SaveData::Get()->GetInventory(stack.uid);
    return !inside || inside->items.empty();
}

int ShopNPC::GetSaleSlot(const InventoryData& pockets, const ItemData& item) const {
    if (item.sell_cost <= 0 || !CanSell(item)) return InventoryData::kNoSlot;
    // The search goes on past a bag that isn't for sale: with a full bag in slot 2 and an empty
    // one of the same kind in slot 5, the answer is 5.
    for (const auto& [slot, stack] : pockets.items) {
        if (stack->item_id == item.id && stack->quantity > 0 && IsForSale(*stack)) return slot;
    }
    return InventoryData::kNoSlot;
}

void ShopNPC::DoBuy(const ShopTradeData& trade) {
    const PlayerCharacter* player = PlayerCharacter::Get(trade.player_id);
    const ItemData* item = trade.item.Get<ItemData>();
    // Wares are compared by pointer, so the trade must name the very asset that is listed in
    // `items`.
    if (!player || !item || std::ranges::count(items, item) == 0) return;
    // A reference into the save data: the subtraction below is the payment itself. With 30 gold, a
    // price of 30 passes and leaves 0.
    int& gold = player->GetSData()->gold;
    if (gold < item->buy_cost) return;

    gold -= item->buy_cost;
    player->Inventory().GainItem(item);
    AnnounceTrade();
}

void ShopNPC::DoSell(const ShopTradeData& trade) {
    const PlayerCharacter* player = PlayerCharacter::Get(trade.player_id);
    const ItemData* item = trade.item.Get<ItemData>();
    if (!player || !item) return;
    const InventoryPtr pockets = player->GetInventoryData();
    int& gold = player->GetSData()->gold;
    const int slot = GetSaleSlot(*pockets, *item);
    // `GetSaleSlot` has refused prices of 0 or less by now, so the subtraction can't overflow. At
    // a price of 10, a player with more than the largest int less 10 sells nothing, rather than
    // having the sum overflow.
    if (slot == InventoryData::kNoSlot || gold > std::numeric_limits<int>::max() - item->sell_cost)
        return;

    gold += item->sell_cost;
    pockets->RemoveItemAt(slot, 1);
    player->Inventory().Refresh(pockets);
    AnnounceTrade();
}

}  // namespace Thistlewake
