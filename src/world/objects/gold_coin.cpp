#include "world/objects/gold_coin.h"

#include "core/save/player_character_data.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"
#include "world/objects/item.h"

namespace Thistlewake {

REGISTER_TYPE(GoldCoin);

void GoldCoin::OnCreate() {
    Require<Item>().onTake.Subscribe(*this, &GoldCoin::OnTake);
}

void GoldCoin::OnTake() {
    const Item& coins = Require<Item>();
    // A friend may stand nearer than the taker, but it is the taker who now has the coins.
    const PlayerCharacter* taker =
        PlayerCharacter::GetAll().Nearest(Position(), 999, [&](const PlayerCharacter& player) {
            return player.Inventory().HasItem(coins.data, coins.quantity);
        });
    if (!taker) return;
    taker->Inventory().UseItem(coins.data, coins.quantity);
    taker->GetSData()->gold += coins.quantity;
}

}  // namespace Thistlewake
