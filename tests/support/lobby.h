#pragma once

#include <string>

#include "support/menu.h"

namespace test {

/// Someone at the main menu of a new device, who has come to play online. The services run on the
/// wall clock, and so do these waits; one that is in vain throws.
class LobbyUser : public MenuUser {
public:
    LobbyUser(Game& game, const std::string& name);

    /// Runs, with this device in use, until `done` holds.
    void WaitUntil(engine::FunctionRef<bool()> done, std::string_view what);
    void WaitToSee(std::string_view what);
    void WaitToPlay();
    void WaitForList();
    /// Gives the line of the red notice, once the menu can be used again.
    std::string WaitForNotice();

    /// From the main menu.
    void OpenLobby();
    /// From the main menu into a new world. Gives the code that the HUD shows.
    std::string CreateRoom();
    /// From the list to the choice of a character.
    void PickRoom(const std::string& title);
    /// From the main menu, or from the screen for the code. It does not wait.
    void EnterCode(const std::string& code);
};

/// Of a widget that the current device shows; empty when it shows none.
std::string TextOf(std::string_view widget);

}  // namespace test
