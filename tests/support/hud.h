#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/player.h"
#include "support/widgets.h"

namespace test {

struct Stack {
    std::string item;  ///< Empty leaves a pocket free.
    int quantity = 1;
    float condition = 1;  ///< The share of its durability that is left.
};

/// Someone who plays through the HUD of one device. Widgets are named as for a `User`:
/// "Inventory/Slot3", "Equipment/Hand", "CraftButton", an action's title.
class HudUser : public User {
public:
    /// Waits until the HUD is clear to use, and leaves the device in use.
    HudUser(Game& game, Device& device);

    /// On every device, replaces what is in this player's pockets.
    void Carry(const std::vector<Stack>& stacks);

    // Each waits afterwards, so that the next gesture is no double tap and the panels have redrawn.
    void Touch(std::string_view what);
    void LongPress(std::string_view what);
    void RightClick(std::string_view what);
    void TouchWorld(engine::Vec3 point);
    /// With the craft bar open, taps the recipe's category and then the recipe.
    void OpenRecipe(std::string_view id);
    void Settle() { player.game.Run(0.5); }

    /// What a slot shows, such as "3 stick", or "" when it is empty.
    std::string Shown(std::string_view slot) const;

    Player player;
};

}  // namespace test
