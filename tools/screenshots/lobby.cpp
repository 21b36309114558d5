/*
 * Pictures the lobby as a player sees it once others have opened rooms. The services and the
 * starting scene are set up first, then the hosts, and the user whose screen is shown comes last,
 * because posing and shooting work on the current device.
 */
#include "support/lobby.h"

#include "picture.h"
#include "support/screen/online_party.h"
#include "support/services.h"

namespace {

PICTURE(lobby) {
    test::Game game;
    test::Services services(game);
    test::StartWorldsIn(game, "Blank");
    const std::string code = test::LobbyUser(game, "Juniper").CreateRoom();
    test::LobbyUser(game, "Moss").CreateRoom();
    test::LobbyUser guest(game, "Hazel");
    guest.EnterCode(code);
    guest.WaitToPlay();

    test::LobbyUser user(game, "Rowan");
    test::PoseForPictures();
    user.OpenLobby();
    user.Choose("List/Juniper");
    test::Shoot(game);
}

// The host's window, with the services and all three games running as the programs they are.
PICTURE(friends) {
    test::OnlineParty party;
    party.CreateRoom(true);
    party.JoinFromList();
    party.JoinByCode();
    party.WalkWhileWatched();
    party.host.program->Wait(3);  // for everyone to come to rest
    // Shoot draws a device inside this process, so here the host's own display is captured and
    // saved under the same file name rule.
    party.host.display.Capture().SavePng(test::PictureFile());
}

PICTURE(lobby_join) {
    test::Game game;
    test::Services services(game);
    test::StartWorldsIn(game, "Blank");
    test::LobbyUser(game, "Juniper").CreateRoom();

    test::LobbyUser user(game, "Rowan");
    test::WriteWorld("Rowan", "bram", {"straw_hat"});
    test::PoseForPictures();
    user.OpenLobby();
    user.PickRoom("Juniper");
    game.Run(0.5);
    test::Shoot(game);
}

}  // namespace
