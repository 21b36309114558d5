#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/craft_data.h"
#include "net/actions/network_action_handler.h"
#include "net/objects/s_network_behaviour.h"

namespace Thistlewake {

class InventoryData;
struct InventoryItemData;

struct ShopTradeData {
    int32_t player_id = 0;
    CraftDataRef item;

    void NetworkSerialize(engine::BufferSerializer& wire) { wire(player_id, item); }
};

/// A trader. Each trade is of one unit, at the item's own price, and every peer carries it out.
class ShopNPC : public Tarnwire::SNetworkBehaviour {
public:
    std::string title;
    std::vector<const ItemData*> items;     ///< The wares.
    const GroupData* sell_group = nullptr;  ///< What the shop buys. None: anything.

    void Describe(engine::Fields& fields) override;

    /// For the nearest player, if that is this device's.
    void OpenShop();
    void OpenShop(PlayerCharacter& player);
    // A client can trade for its own player only.
    void BuyItem(const PlayerCharacter& player, const ItemData& item);
    void SellItem(const PlayerCharacter& player, const ItemData& item);
    /// Whether the shop buys that kind from a player.
    bool CanSell(const ItemData& item) const;
    /// A bag that still holds things is not for sale: what is inside would go with it.
    static bool IsForSale(const InventoryItemData& stack);
    /// The pocket from which the shop would buy a unit of the item, or InventoryData::kNoSlot.
    int GetSaleSlot(const InventoryData& pockets, const ItemData& item) const;

private:
    void OnSpawn() override;
    void OnDespawn() override;

    void DoBuy(const ShopTradeData& trade);
    void DoSell(const ShopTradeData& trade);

    Tarnwire::NetworkActionHandler actions{this};
};

}  // namespace Thistlewake
