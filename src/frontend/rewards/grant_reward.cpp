/*
 * Gathers the gold and the items into one change and commits it once. Null items and gold of zero
 * or less are skipped, and without a player nothing happens.
 */
#include "frontend/rewards/grant_reward.h"

#include "player/items/inventory_change.h"
#include "player/items/player_character_inventory.h"
#include "player/player_character.h"

namespace Thistlewake {

void GrantReward(std::span<const ItemData* const> items, int gold) {
    PlayerCharacter* player = PlayerCharacter::GetSelf();
    if (!player) return;
    InventoryChange reward;
    if (gold > 0) reward.AddGold(gold);
    for (const ItemData* item : items) {
        if (item) reward.Gain(*item);
    }
    player->Inventory().Commit(reward);
}

}  // namespace Thistlewake
