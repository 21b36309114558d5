#pragma once

#include <span>

namespace Thistlewake {

class ItemData;

/// Gives this device's player, if there is one, the gold and one of each item, on every peer. What
/// does not fit the pockets drops beside the avatar.
void GrantReward(std::span<const ItemData* const> items, int gold = 0);

}  // namespace Thistlewake
