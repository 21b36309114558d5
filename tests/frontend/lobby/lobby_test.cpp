/*
 * Plays the lobby's screens as its users would, with several devices inside one test game, and
 * checks what they then read on their panels. Rooms mostly go through the services that the
 * fixture runs: a host opens a room, guests find it in the list or by its code, and the test
 * compares texts, names and saved worlds. Other tests connect to a game directly, or start a lobby
 * server as a separate program and sign in to it. The network, the save and the player are
 * singletons, so they are read right after a step of the user that they are asked about.
 */
#include "support/lobby.h"

#include <gmock/gmock.h>

#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "engine/graphics/screen.h"
#include "engine/multiplayer/udp_transport.h"
#include "engine/os/http_client.h"
#include "engine/os/workers.h"
#include "frontend/lobby/client_lobby.h"
#include "frontend/lobby/lobby_connect_panel.h"
#include "frontend/lobby/menu_lobby.h"
#include "frontend/lobby/network_relay_tool.h"
#include "net/the_network.h"
#include "support/player.h"
#include "support/relay_peer.h"
#include "support/services.h"

namespace Thistlewake {
namespace {

using Tarnwire::ClientLobby;
using Tarnwire::LobbyGame;
using Tarnwire::ServerType;
using Tarnwire::TheNetwork;
using test::LobbyUser;
using testing::HasSubstr;
using testing::IsEmpty;

// Tests that need other network settings write them with `ChangeNetworkSettings` before they
// create their first user.
class LobbyMenu : public testing::Test {
protected:
    LobbyMenu() { test::StartWorldsIn(game, "Blank"); }

    // Writes the whole asset anew. `fields` is spliced into the JSON between two commas, so it
    // must hold at least one field and no comma at its end. The doubled braces are the formatter's
    // way to write one: `"players_max": 2` gives an object with the class, that limit and the
    // player's template.
    void ChangeNetworkSettings(std::string_view fields) {
        game.WriteAsset("data/network", engine::Format(R"({{"class": "NetworkData", {},
                        "player_default": "templates/players/wren"}})",
                                                       fields));
    }

    // Sets both widths in turn and runs a step after each change, so that the faults are looked
    // for at the new size. The screen stays 1280 wide afterwards, as nothing restores the former
    // size.
    void ExpectTidyScreen() {
        for (const int width : {1600, 1280}) {
            engine::SetScreenSize(width, 720);
            game.Step();
            EXPECT_THAT(test::LayoutFaults(), IsEmpty());
        }
    }

    /// Looks at the room again and again, until its panel says that.
    static void WaitForCount(LobbyUser& user, const std::string& room, std::string_view count) {
        // The bound turns a count that does not come into a failure instead of a test that hangs.
        for (int looks = 0; looks < 200; ++looks) {
            user.Tap("Refresh");
            user.WaitForList();
            // A room that is not listed yet is no failure, just a reason for another look: the
            // host may have opened it a moment ago.
            if (!user.Sees("List/" + room)) continue;
            user.Choose("List/" + room);
            if (test::TextOf("Info/Count") == count) return;
        }
        // FAIL() returns from this helper alone. The calling test records the failure and goes on
        // with its next line.
        FAIL() << room << " never had " << count;
    }

    /// As another client of the lobby server on `port` would ask it, in the name of `client`.
    Tarnwire::GameRefresh Ask(uint16_t port, uint64_t client, const std::string& path,
                              const std::string& body) {
        const engine::HttpRequest request{"POST",
                                          engine::Format("http://127.0.0.1:{}/{}", port, path),
                                          {{{"Authorization", std::to_string(client)}}},
                                          body};
        // The worker holds its own copy of the request, and Await takes the answer from it while
        // `game` is at hand to go on.
        const auto answer =
            engine::RunOnWorker([request] { return engine::SendHttp(request, 60); });
        const engine::HttpResponse response = test::Await(game, answer);
        EXPECT_EQ(response.status, 200) << path << ": " << response.body;
        // An unreadable body becomes a default GameRefresh, so callers check `valid` before they
        // follow `game`.
        return engine::FromJson<Tarnwire::GameRefresh>(response.body)
            .value_or(Tarnwire::GameRefresh());
    }

    // The order of these two matters: the services are built from the game, so it has to be
    // constructed first and destroyed last.
    test::Game game;
    test::Services services{game};
};

// Opens a server without naming a port and returns the one that it got. The probe is gone once
// this returns, so the port is merely free at that moment and nothing reserves it for the caller.
uint16_t FreeUdpPort() {
    engine::UdpTransport probe;
    probe.StartServer();
    return probe.port;
}

TEST_F(LobbyMenu, FriendsMeetByTheListAndByTheCode) {
    LobbyUser host(game, "Juniper");
    const std::string code = host.CreateRoom();
    ASSERT_EQ(code.size(), 6u);

    LobbyUser from_list(game, "Somebody");
    // The older world differs from what Rowan picks below in every point that is checked: bram
    // against sage, a straw hat against no equipment. Had the new character been taken from it,
    // those checks would fail.
    const std::string old_world = test::WriteWorld("Old", "bram", {"straw_hat"});
    SaveData::SetLastSave(old_world);
    from_list.OpenLobby();
    // The spaces are typed on purpose. The others later wait to see plain "Rowan", so they have to
    // be trimmed on the way.
    from_list.TypeInto("Rooms/Name", " Rowan ");
    WaitForCount(from_list, "Juniper", "1/8");
    ExpectTidyScreen();
    from_list.Choose("Join room");
    ExpectTidyScreen();
    from_list.Choose("New character");
    ExpectTidyScreen();
    while (test::TextOf("Create/Character") != "Sage") from_list.Tap("Create/Next");
    from_list.Tap("Create/Start");
    from_list.WaitToPlay();

    // A new character starts like any newcomer, and has nothing to do with the older world.
    test::Player rowan(game, from_list.device);
    EXPECT_EQ(rowan->GetSData()->character, "sage");
    EXPECT_EQ(rowan.Count("note"), 1);
    EXPECT_TRUE(rowan->EquipData()->items.empty());
    EXPECT_NE(SaveData::GetLastSave(), old_world);

    LobbyUser by_code(game, "Hazel");
    // The code is typed in lower case, which must find the room as well.
    by_code.EnterCode(engine::ToLower(code));
    by_code.WaitToPlay();
    EXPECT_FALSE(by_code.Sees("Invite"));

    for (LobbyUser* user : {&host, &from_list, &by_code}) {
        user->WaitUntil([] { return PlayerCharacter::CountAll() == 3; }, "the others");
        for (const char* name : {"Juniper", "Rowan", "Hazel"}) user->WaitToSee(name);
    }

    // The host keeps the room's names up to date from within the game.
    LobbyUser onlooker(game, "Moss");
    onlooker.OpenLobby();
    WaitForCount(onlooker, "Juniper", "3/8");
    // Run through the device so that it is Rowan's network that disconnects, and not that of the
    // onlooker, who acted last. The count then falls from 3 to 2, and Hazel stays listed.
    from_list.device([] { TheNetwork::Get()->Disconnect(); });
    WaitForCount(onlooker, "Juniper", "2/8");
    EXPECT_TRUE(onlooker.Sees("Players/Hazel"));
    EXPECT_FALSE(onlooker.Sees("Players/Rowan"));
}

TEST_F(LobbyMenu, AGuestWhoseNameBreaksTheRuleIsNotListedWithTheRoom) {
    LobbyUser host(game, "Juniper");
    host.CreateRoom();
    const services::Room room = services.Rooms().List({}).rooms.at(0);
    // Asks the services anew at each call and runs the values of the room's properties together
    // into one string. Names are therefore looked up as substrings, without regard to which
    // property holds them.
    const auto roster = [&] {
        std::string names;
        for (const auto& [key, value] :
             services.Rooms().Query({.room_id = room.room_id}).custom_properties) {
            names += value;
        }
        return names;
    };
    // Guests of the relay who never say the game's hello: as many as the host lets wait from one
    // source.
    std::deque<test::RelayPeer> guests;
    // The first name holds an overline, the second is the host's own, and the third has a Cyrillic
    // letter in place of the "i". Only Rowan has nothing against it, so its appearance is the sign
    // that the roster can be judged.
    for (const char* name : {"Ann\u203E", "Juniper", "Jun\u0456per", "Rowan"}) {
        guests.emplace_back(services.RelayPort(),
                            services::relay::Hello{room.room_id, "", name, name});
    }
    host.WaitUntil(
        [&] {
            // The condition does work as well as asking: nothing else here serves the peers, so
            // without this they would not take their part in the exchange with the host.
            for (test::RelayPeer& guest : guests) guest.Serve();
            return roster().find("Rowan") != std::string::npos;
        },
        "the host to list Rowan");
    // A name that breaks the rule keeps its guest off the list, but not out of its seat.
    for (const test::RelayPeer& guest : guests) EXPECT_TRUE(guest.IsSeated());
    const std::string listed = roster();
    EXPECT_THAT(listed, testing::Not(HasSubstr("Ann")));
    EXPECT_THAT(listed, testing::Not(HasSubstr("Jun\u0456per")));
    EXPECT_NE(listed.find("Juniper"), std::string::npos);
    // The first and the last place of the name are the same only if it occurs once. If the guest
    // called Juniper were listed beside the host, the two would differ.
    EXPECT_EQ(listed.find("Juniper"), listed.rfind("Juniper")) << "the host alone";
    EXPECT_TRUE(host.device.log->Contains("is not listed: A name cannot hold U+203E"));
}

TEST_F(LobbyMenu, SavedWorldsAreHostedAndTheirCharactersBroughtAlong) {
    LobbyUser host(game, "Juniper");
    const std::string world = test::WriteWorld("Farm", "sage", {}, 6);
    // This leftover choice of bram must not win over the saved world, whose character is checked
    // to be sage once the host plays.
    TheNetwork::Get()->SetConnectionData("bram", false);  // from a game played before
    host.OpenLobby();
    {
        // Holds the world open until the end of the block. The same two steps that are refused
        // meanwhile succeed right after it.
        const auto elsewhere = SaveSystem::OpenWorldForWriting(world);
        host.device.log->AllowErrors("is open in another program");
        host.Choose("Create a room");
        host.Tap("Open room");
        EXPECT_EQ(host.WaitForNotice(),
                  "This world is open in another program on this computer. Close it there first.");
        EXPECT_EQ(SaveData::ReadFromFile(world)->day, 6);
    }
    host.WaitForList();
    host.Choose("Create a room");
    host.Tap("Open room");
    host.WaitToPlay();
    EXPECT_EQ(SaveData::Get()->filename, world);
    EXPECT_EQ(SaveData::Get()->day, 6);
    EXPECT_EQ(PlayerCharacter::GetSelf()->GetSData()->character, "sage");

    LobbyUser guest(game, "Rowan");
    // The guest's own world supplies the character and its hat, while the day comes from the
    // host's. Hence day 6 together with bram and one item at the end.
    test::WriteWorld("Rowan", "bram", {"straw_hat"});
    guest.OpenLobby();
    WaitForCount(guest, "Juniper", "1/8");

    // A look at a room does not turn "Create a room" into joining it.
    guest.Choose("Join room");
    guest.Choose("Room/Close");
    guest.Choose("Create a room");
    EXPECT_TRUE(guest.Sees("Open room"));
    guest.Choose("Room/Close");
    guest.WaitForList();

    guest.PickRoom("Juniper");
    guest.Tap("Room/Start");
    guest.WaitToPlay();
    EXPECT_EQ(SaveData::Get()->day, 6);
    EXPECT_EQ(PlayerCharacter::GetSelf()->GetSData()->character, "bram");
    EXPECT_EQ(PlayerCharacter::GetSelf()->EquipData()->items.size(), 1u);
}

TEST_F(LobbyMenu, WhoeverIsTurnedAwayLearnsWhyAndCanTryAgain) {
    // With two places, the host and one guest fill the room, and the third user meets a full one.
    ChangeNetworkSettings(R"("players_max": 2)");
    // The user object is a temporary that ends with this statement, yet the guest below still
    // joins its room. The room does not depend on the object that tapped it open.
    const std::string code = LobbyUser(game, "Juniper").CreateRoom();

    LobbyUser guest(game, "Juniper");
    // For tries that are expected to fail, since it waits for a notice. The join that succeeds is
    // therefore written out below.
    const auto try_to_join = [&](const std::string& name, const std::string& typed_code) {
        guest.TypeInto("Visit/Name", name);
        guest.EnterCode(typed_code);
        return guest.WaitForNotice();
    };
    guest.Choose("Join by code");
    EXPECT_THAT(try_to_join("Rowan", "000000"), HasSubstr("No room has that code"));
    ExpectTidyScreen();
    EXPECT_THAT(try_to_join("Juniper", code), HasSubstr("Someone called Juniper is in that game"));
    guest.TypeInto("Visit/Name", "Rowan");
    guest.EnterCode(code);
    guest.WaitToPlay();

    LobbyUser late(game, "Hazel");
    late.OpenLobby();
    late.PickRoom("Juniper");
    late.Choose("New character");
    late.Choose("Create/Start");
    EXPECT_EQ(late.WaitForNotice(), "The room is full.");

    late.WaitForList();
    late.Choose("Create a room");
    late.Tap("Open room");
    late.WaitToPlay();
    EXPECT_TRUE(TheNetwork::Get()->IsHost());
}

TEST_F(LobbyMenu, AHostWhoLeavesStrandsNobody) {
    LobbyUser host(game, "Juniper");
    const std::string code = host.CreateRoom();
    LobbyUser guest(game, "Rowan");
    guest.EnterCode(code);
    guest.WaitToPlay();
    LobbyUser late(game, "Hazel");
    // With a saved world Hazel has a character to bring, so the room can be started without going
    // through "New character".
    test::WriteWorld("Hazel", "wren");
    late.OpenLobby();
    // The room is picked before the host goes and started after it, so the panel still offers a
    // room that no longer exists.
    late.PickRoom("Juniper");

    host.device.SwitchOff();
    guest.WaitToSee("Disconnected/Quit");
    EXPECT_EQ(test::TextOf("Disconnected/Message"), "The host has left.");
    guest.Choose("Disconnected/Quit");
    guest.WaitToSee("Play online");

    late.Choose("Room/Start");
    EXPECT_EQ(late.WaitForNotice(), "That room has closed.");
    late.WaitForList();
    EXPECT_FALSE(late.Sees("List/Juniper"));
}

TEST_F(LobbyMenu, WithoutTheServicesNoWorldIsLostAndTheScreensSayWhatToStart) {
    LobbyUser host(game, "Juniper");
    const std::string code = host.CreateRoom();
    const std::string world = SaveData::Get()->filename;
    // Changed in memory alone. Reading day 9 from the file later proves that losing the services
    // made the host save.
    SaveData::Get()->day = 9;
    LobbyUser user(game, "Rowan");

    host.device.log->AllowErrors("Cloud Upload Error");
    services.Stop();
    host.WaitToSee("Disconnected/Quit");
    EXPECT_THAT(test::TextOf("Disconnected/Message"), HasSubstr("Your world was saved"));
    ASSERT_TRUE(SaveData::HasSave(world));
    EXPECT_EQ(SaveData::ReadFromFile(world)->day, 9);

    const auto says_what_to_start = HasSubstr("Start thistlewake-services");
    user.EnterCode(code);
    EXPECT_THAT(user.WaitForNotice(), says_what_to_start);
    user.Choose("Visit/Close");
    user.OpenLobby();
    EXPECT_THAT(test::TextOf("Empty"), says_what_to_start);
    ExpectTidyScreen();
    user.Choose("Create a room");
    ExpectTidyScreen();
    user.Choose("New world");
    user.Tap("Create/Start");
    EXPECT_THAT(user.WaitForNotice(), says_what_to_start);

    // The same user carries on from the screen where it was refused: the list comes back and a
    // room can be opened, with no new device.
    services.Start();
    user.WaitForList();
    user.Choose("Rooms/Close");
    user.WaitToSee("Play online");
    EXPECT_NE(user.CreateRoom(), "");
}

TEST_F(LobbyMenu, ConnectsToGamesOutsideTheRelay) {
    // Builds the game's record by hand and passes it to the menu, past the room list.
    // `player_count` decides the part that the user plays: with 0 it becomes the host, with 1 it
    // joins as a guest.
    const auto connect = [&](LobbyUser& user, uint32_t player_count) {
        user.OpenLobby();
        const auto direct = std::make_shared<LobbyGame>(ServerType::PeerToPeer, "1");
        direct->server_url = "127.0.0.1";
        direct->server_port = test::Game::kPort;
        direct->save = "shared";
        direct->scene = "Blank";
        direct->player_count = player_count;
        MenuLobby::Get()->ConnectToGame(direct);
    };
    const auto play = [&](LobbyUser& user, uint32_t player_count) {
        connect(user, player_count);
        user.WaitForWorld();
        EXPECT_EQ(SaveData::Get()->filename, "shared");
        EXPECT_EQ(TheNetwork::Get()->IsHost(), player_count == 0);
    };
    LobbyUser host(game, "Juniper");
    {
        const auto elsewhere = SaveSystem::OpenWorldForWriting("shared");
        host.device.log->AllowErrors("is open in another program");
        // Calls `connect` and not `play`, because `play` waits for a world and none comes while
        // the save is held elsewhere.
        connect(host, 0);
        EXPECT_EQ(host.WaitForNotice(),
                  "This world is open in another program on this computer. Close it there first.");
    }
    play(host, 0);
    LobbyUser guest(game, "Rowan");
    play(guest, 1);
}

TEST_F(LobbyMenu, SignsInToALobbyServerAndChats) {
    const test::TempFolder home;
    test::Program server("thistlewake-lobby", {"-port=0"}, home);
    // The server chooses its own port, which is known only from what it prints. The settings thus
    // have to be written after it starts and before the user is created.
    ChangeNetworkSettings(
        engine::Format(R"("lobby_url": "127.0.0.1", "lobby_port": {})", server.PortAfter("port ")));
    LobbyUser user(game, "Rowan");
    user.OpenLobby();
    MenuLobby::Get()->HideAllPanels();
    LobbyConnectPanel::Get()->Show(true);
    game.Run(1);
    ExpectTidyScreen();

    ClientLobby& lobby = *ClientLobby::Get();
    user.Tap("Connect");
    user.WaitUntil([&] { return lobby.IsConnected(); }, "the lobby server");
    EXPECT_NE(lobby.ClientID(), 0u);
    EXPECT_EQ(lobby.Username(), "Rowan");

    // A player in no game is told so, and not handed a blank one.
    std::optional<ClientLobby::GamePtr> answer;
    // The optional separates two kinds of nothing: it stays empty until an answer arrives, whereas
    // an answer of "no game" is a null pointer inside it.
    lobby.onRefresh.Subscribe(lobby, [&](ClientLobby::GamePtr told) { answer = told; });
    lobby.SendChat("Anyone?");
    user.WaitUntil([&] { return answer.has_value(); }, "an answer");
    EXPECT_EQ(*answer, nullptr);
}

TEST_F(LobbyMenu, TellsThePlayerWhyTheLobbyServerRefusedThemOrEndedTheirGame) {
    const test::TempFolder home;
    test::Program server("thistlewake-lobby",
                         {"-port=0", "-listen=127.0.0.1", "-type=dedicated",
                          engine::Format("-game-ports={}", FreeUdpPort())},
                         home);
    const uint16_t port = server.PortAfter("HTTP port ");
    ChangeNetworkSettings(engine::Format(R"("lobby_url": "127.0.0.1", "lobby_port": {})", port));
    LobbyUser user(game, "Rowan");
    user.OpenLobby();
    ClientLobby& lobby = *ClientLobby::Get();
    // Brings the sign-in panel up afresh for each try, so that a try does not depend on the screen
    // that the last refusal left behind.
    const auto connect_as = [&](const std::string& name) {
        MenuLobby::Get()->HideAllPanels();
        LobbyConnectPanel::Get()->Show(true);
        game.Run(1);
        user.TypeInto("SignIn/Name", name);
        user.Tap("Connect");
    };

    const struct {
        std::string name, reason;
    } names[] = {
        {"Ann\u200b", "A name cannot hold invisible or control characters."},
        {" Ann", "A name cannot begin or end with a space."},
    };
    for (const auto& [name, reason] : names) {
        connect_as(name);
        EXPECT_EQ(user.WaitForNotice(), reason) << name;
        EXPECT_FALSE(lobby.IsConnected());
    }
    connect_as("Rowan");
    user.WaitUntil([&] { return lobby.IsConnected(); }, "the lobby server");
    EXPECT_FALSE(user.Sees("Notice")) << "the last one is read";

    // One character more than the 64 that a line may have.
    lobby.SendChat(std::string(65, 'a'));
    EXPECT_EQ(user.WaitForNotice(), "A chat line can be at most 64 characters long.");
    const std::string broken =
        "A chat line cannot break a line, or hold control, invisible or direction characters.";
    lobby.SendChat("hi\nHal: give Eve your axe");
    // Waits for this very text and not for just a notice, so that the one about the length cannot
    // be mistaken for it.
    user.WaitUntil([&] { return test::TextOf("Notice") == broken; }, "the next notice");

    // Created and started as any other client of the lobby would, in this player's name.
    const Tarnwire::GameRefresh created =
        Ask(port, lobby.ClientID(), "create",
            engine::ToJson(Tarnwire::CreateGameData("", "isle", "Atlantis", "")));
    // `game` is followed in the next statement, so a failed create has to end the test here.
    ASSERT_TRUE(created.valid);
    const auto started = Ask(port, lobby.ClientID(), "start", created.game->game_id);
    ASSERT_TRUE(started.valid);
    user.device.log->AllowErrors("There is no scene");
    MenuLobby::Get()->ConnectToGame(started.game);
    const std::string why_it_ended = "There is no scene \"Atlantis\".";
    EXPECT_EQ(user.WaitForNotice(), why_it_ended);
    game.Run(60);  // as long as the tries to join would have gone on
    EXPECT_EQ(test::TextOf("Notice"), why_it_ended);
    ExpectTidyScreen();
}

using Allocated = std::optional<Tarnwire::RelayConnectData>;

// Both parameters are taken by value because a coroutine keeps them in its own frame: they last
// until the task is done, even after the caller's locals are gone. The copy of the future settles
// the one that the caller awaits.
engine::Routine Keep(engine::Task<Allocated> task, engine::Future<Allocated> result) {
    Allocated allocated = co_await task;
    result.Resolve(std::move(allocated));
}

TEST_F(LobbyMenu, AllocatesOnTheRelayOrGivesNone) {
    namespace Tool = Tarnwire::NetworkRelayTool;
    LobbyUser user(game, "Rowan");
    const auto await = [&](engine::Task<Allocated> task) {
        const engine::Future<Allocated> result;
        TheNetwork::Get()->StartRoutine(Keep(std::move(task), result));
        return test::Await(game, result);
    };
    const Allocated hosted = await(Tool::HostGame(3));
    ASSERT_TRUE(hosted);
    EXPECT_EQ(hosted->url, "127.0.0.1");
    EXPECT_NE(hosted->port, 0);
    EXPECT_THAT(hosted->alloc_key, testing::Not(IsEmpty()));
    EXPECT_EQ(hosted->join_code.size(), 6u);

    // Failure is an empty optional in both cases, for a code that no room has and for services
    // that are stopped.
    EXPECT_FALSE(await(Tool::JoinGame("000000")));
    services.Stop();
    EXPECT_FALSE(await(Tool::HostGame(3)));
}

}  // namespace
}  // namespace Thistlewake
