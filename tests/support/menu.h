#pragma once

#include <string>
#include <vector>

#include "support/game.h"
#include "support/widgets.h"

namespace test {

/// Makes the menus of every device start their new worlds in that scene, which is quicker than the
/// generated one. Call it before the devices start a scene.
void StartWorldsIn(Game& game, const std::string& scene);

/// Writes a world of the flat scene, in which the host wears those items, and gives its name.
std::string WriteWorld(const std::string& user, const std::string& character,
                       const std::vector<std::string>& worn = {}, int day = 1);

/// Someone who has just started the game on a device, and is looking at the main menu.
class MenuUser : public User {
public:
    MenuUser(Game& game, Device& device);

    /// Taps, and waits for the screens to fade.
    void Choose(std::string_view what);
    /// Runs until this device's avatar is in a world and the curtain is gone, or throws.
    void WaitForWorld();
    /// The same for the main menu.
    void WaitForMenu();

    void CreateWorld(const std::string& name);
    /// The first of the list.
    void LoadWorld();
    /// By the pause panel.
    void SaveAndQuit();

    Game& game;
    Device& device;
};

}  // namespace test
