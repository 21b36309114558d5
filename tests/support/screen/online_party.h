#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/graphics/bitmap.h"
#include "support/lobby.h"
#include "support/services.h"
#include "support/virtual_display.h"

namespace test {

/// The real game in a window, worked by a real pointer and keyboard. Its twin, a device of this
/// process, goes through the same menus to say where things are and how they look.
class WindowedPlayer {
public:
    WindowedPlayer(Game& game, const std::string& name, const std::string& services_url);

    /// Gives the program the same saved world as its twin. Call it before the lobby is opened.
    void GiveWorld(const std::string& character);
    /// Waits until the window shows the twin's widget, and clicks it there. The twin stays behind.
    void Click(std::string_view widget);
    /// The same, and the twin follows.
    void Choose(std::string_view widget);
    void WaitForLog(std::string_view text);
    /// All that the program has logged so far.
    const std::string& Log();

    const std::string name;
    VirtualDisplay display;
    std::unique_ptr<engine::Process> program;
    LobbyUser twin;

private:
    std::string log;
};

/// thistlewake-services and three real games on loopback. A step that fails throws.
class OnlineParty {
public:
    OnlineParty();

    /// The host opens a room, for a new world or for a saved flat one, which is quicker.
    void CreateRoom(bool new_world);
    void JoinFromList();
    /// With the code that the host's window shows.
    void JoinByCode();
    /// A fourth player joins, sees each of the three walk when a key is held in their window, and
    /// leaves again.
    void WalkWhileWatched();

private:
    std::string ReadCodeOffHud();

    TempFolder services_home;
    Program services;
    const std::string services_url;
    Game game;
    std::string code;

public:
    WindowedPlayer host, from_list, by_code;
};

}  // namespace test
