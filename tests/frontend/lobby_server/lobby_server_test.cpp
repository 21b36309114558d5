/*
 * Tests the lobby server at three distances: as a scene on a device of this process, as its own
 * program reached over HTTP, and together with the real game servers that it launches. A client
 * first posts `connect` and gets its id as the body of the answer, then sends that id in the
 * Authorization header of its later requests. Replies carry a game as JSON, while refusals have
 * status 400 and the reason as plain text, and the fixture has a helper for either. Tests with the
 * lobby in this process also look into it directly, and pass its time by running the devices. The
 * later ones measure memory, occupy ports and kill processes, so they need Linux and its /proc.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/save/save_data.h"
#include "core/save/save_system.h"
#include "engine/assets/object_template.h"
#include "engine/multiplayer/udp_transport.h"
#include "engine/os/descriptor.h"
#include "engine/os/files.h"
#include "engine/os/http_client.h"
#include "engine/os/http_server.h"
#include "engine/os/udp_port.h"
#include "engine/os/workers.h"
#include "engine/scene/scene.h"
#include "frontend/lobby_server/lobby_settings.h"
#include "frontend/lobby_server/server_launcher.h"
#include "frontend/lobby_server/server_lobby.h"
#include "net/the_network.h"
#include "net/web/web_server.h"
#include "player/player_character.h"
#include "support/game.h"
#include "support/gestures.h"
#include "support/own_network.h"
#include "support/services.h"

namespace Tarnwire {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// `count` letters that take four bytes each in UTF-8, the most that a character takes: from the
/// `first` of 52 on, so that texts can differ.
std::string WideLetters(size_t count, size_t first = 0) {
    // Built as code points and encoded at the end. The offset wraps at 52: three letters from
    // `first` 50 have the offsets 50, 51 and 0. 64 such letters make 256 bytes.
    std::u32string letters;
    for (size_t i = 0; i < count; ++i)
        letters += static_cast<char32_t>(U'\U0001D400' + (first + i) % 52);
    return engine::ToUtf8(letters);
}

/// As long as a name can be, and different for each `number` below 52 * 52.
std::string LongestName(size_t number) {
    // 22 fixed letters and two more that write `number` in base 52, 24 in all. Number 53 ends in
    // the letters 1 and 1. From 2704 on the names repeat, as the first of the two digits wraps.
    return WideLetters(22) + WideLetters(1, number / 52) + WideLetters(1, number % 52);
}

/// Speaks plain HTTP to a lobby, in this process or in another.
/// A request of client `id` to the lobby on `port`; from `from` when it is given, as a proxy on
/// this machine would say.
engine::HttpRequest LobbyRequest(uint16_t port, const std::string& id, const std::string& path,
                                 const std::string& body, const std::string& from = "") {
    engine::HttpRequest request{"POST",
                                engine::Format("http://127.0.0.1:{}/{}", port, path),
                                {{{"Authorization", id}}},
                                body};
    // Left out when `from` is empty, and the request then counts as one from this machine itself.
    if (!from.empty()) request.headers.Add("X-Forwarded-For", from);
    return request;
}

// Runs the lobby inside the test's process, so that a test can both post to it and look at its
// state. The helpers build on `Post`, which talks to whatever listens on `port`. A test may
// therefore set `port` to that of a separate program and use the same helpers.
class Lobby : public testing::Test {
protected:
    // `settings` is spliced in right after the class, so it is either empty or begins with a
    // comma. Calling this again starts another lobby on a device of its own, and `port` then leads
    // to the newer one.
    test::Device& Open(const std::string& settings = "", const std::string& type = "dedicated",
                       std::vector<std::string> options = {}) {
        options.insert(options.end(), {"-port=0", "-type=" + type});
        test::Device& device = devices.Add(std::move(options));
        device.WriteAsset("data/network", R"({"class": "NetworkData")" + settings + "}");
        device.log->AllowErrors("Game Server can't be found");
        engine::Scene::Current().LoadNow("ServerLobby");
        devices.Step();
        // The lobby was told to use port 0, so the system picks one, and it can be read only once
        // the scene has loaded.
        port = ServerLobby::Server()->Port();
        return device;
    }

    /// From `from` when it is given, as a proxy on this machine would say.
    engine::HttpResponse Post(const std::string& id, const std::string& path,
                              const std::string& body, const std::string& from = "") {
        const engine::HttpRequest request = LobbyRequest(port, id, path, body, from);
        // The frames are short meanwhile, so that a slow machine does not age the lobby.
        const auto answer =
            engine::RunOnWorker([request] { return engine::SendHttp(request, 60); });
        // The exchange remembers the usual frame time, which is put back after the answer. Tests
        // that run the devices to let clients expire rely on that.
        const double frame_time = std::exchange(devices.frame_time, 1e-4);
        engine::HttpResponse response = test::Await(devices, answer);
        devices.frame_time = frame_time;
        return response;
    }
    // Returns the body whatever the status is. A refused connect therefore gives the reason in
    // place of an id, which is why tests look the result up with `GetPlayer` when it matters.
    std::string Connect(const std::string& name, const std::string& from = "") {
        return Post("0", "connect", engine::ToJson(LobbyPlayer(name, "")), from).body;
    }
    /// None for a reply that is not valid.
    ServerLobby::Game Ask(const std::string& id, const std::string& path, const std::string& body) {
        // Tells two outcomes apart. A body that is no GameRefresh, such as the plain text of a
        // refusal, fails the test, while a readable reply that is not valid quietly gives null.
        // Use `Refusal` where a reason is expected.
        const engine::HttpResponse response = Post(id, path, body);
        const auto reply = engine::FromJson<GameRefresh>(response.body);
        if (!reply) {
            ADD_FAILURE() << path << " was answered " << response.status << ": " << response.body;
            return nullptr;
        }
        return reply->valid ? reply->game : nullptr;
    }
    ServerLobby::Game Create(const std::string& id, const std::string& body = "{}") {
        return Ask(id, "create", body);
    }
    /// The reason given for a refusal.
    std::string Refusal(const std::string& id, const std::string& path, const std::string& body) {
        // A status other than 400 is recorded as a failure, but the body is still returned, so the
        // caller's comparison shows what the lobby said instead.
        const engine::HttpResponse response = Post(id, path, body);
        EXPECT_EQ(response.status, 400) << path << " " << body;
        return response.body;
    }

    /// The games that `id` sees listed.
    std::vector<std::shared_ptr<LobbyGame>> Games(const std::string& id) {
        return engine::FromJson<LobbyGameList>(Post(id, "refresh_list", "").body).value().data;
    }

    // In the order of the seats, which the tests compare with ElementsAre.
    static std::vector<std::string> Names(const ServerLobby::Game& game) {
        std::vector<std::string> names;
        for (const auto& player : game->players) names.push_back(player->username);
        return names;
    }

    test::Devices devices;
    uint16_t port = 0;
};

TEST_F(Lobby, PlayersJoinChatAndQuitWithoutLearningEachOthersIds) {
    Open();
    const std::string ann = Connect("ann"), bob = Connect("bob"), cy = Connect("cy");
    const std::string id = Create(ann, R"({"title": "Glade", "players_max": 2})")->game_id;
    const auto joined = Ask(bob, "join", id);
    EXPECT_THAT(Names(joined), ElementsAre("ann", "bob"));
    // Bob sees Ann's id as 0 and his own as it is. The id is what a client identifies itself with,
    // so another's must not be readable from a reply.
    EXPECT_EQ(joined->players[0]->client_id, 0u);
    EXPECT_EQ(std::to_string(joined->players[1]->client_id), bob);
    EXPECT_THAT(Post(bob, "refresh_list", "").body,
                testing::AllOf(testing::HasSubstr("Glade"), testing::Not(testing::HasSubstr(ann))));
    EXPECT_EQ(Refusal(cy, "join", id), "Every seat of this game is taken.");

    EXPECT_FALSE(Ask(cy, "chat", R"({"text": "let me in"})"));
    // Sends 21 lines, "0" to "20", under Ann's name. The game keeps 20, so "0" drops out and "1"
    // comes first, and the lobby puts Bob's name on them whatever the message claims.
    for (int i = 0; i <= 20; ++i)
        Ask(bob, "chat", engine::ToJson(ChatMsg("ann", std::to_string(i))));
    // An unreadable chat body still gets the game back and adds no line, so it serves here to read
    // the chat.
    const std::vector<ChatMsg> chats = Ask(ann, "chat", "nonsense")->chats;
    ASSERT_EQ(chats.size(), 20u);
    EXPECT_EQ(chats.front().text, "1");
    EXPECT_EQ(chats.back().username, "bob");

    EXPECT_THAT(Names(Ask(ann, "quit", id)), ElementsAre("bob"));
    // Bob is the last to leave, which ends the game, so the refresh after it finds none.
    EXPECT_TRUE(Ask(bob, "quit", id));
    EXPECT_FALSE(Ask(bob, "refresh", id));
}

TEST_F(Lobby, ASeatIsItsClientIdsWhateverNameItGoesBy) {
    test::Device& device = Open();
    // The lobby lets two clients go by the same name. They are kept apart by their ids, and the
    // name matters only once both want a seat in one game.
    const std::string ann = Connect("ann"), impostor = Connect("ann"), bob = Connect("bob");
    const std::string id = Create(ann, R"({"savefile": "glade", "players_max": 2})")->game_id;
    EXPECT_EQ(Refusal(impostor, "join", id), "Someone else in this game is called \"ann\".");
    EXPECT_THAT(Names(Ask(ann, "join", id)), ElementsAre("ann")) << "a seat is not taken twice";
    EXPECT_THAT(Names(Ask(bob, "join", id)), ElementsAre("ann", "bob"));
    EXPECT_FALSE(Ask(impostor, "chat", R"({"text": "it is me, ann"})"));
    EXPECT_EQ(Refusal(impostor, "start", id), "Only the host of this game can start it.");

    const auto started = Ask(ann, "start", id);
    // The start is answered as played although no server program is found, which shows in the log
    // alone.
    EXPECT_EQ(started->state, RoomState::Playing);
    EXPECT_EQ(std::to_string(started->GetHost()->client_id), ann);
    EXPECT_THAT(Names(started), ElementsAre("ann", "bob"));
    EXPECT_TRUE(device.log->Contains("Can't find game server executable"));
}

TEST_F(Lobby, AClientHoldsOneGameAndAWorldIsInOneGame) {
    // Two ports are all that this lobby can give out, so a game that failed to free its port would
    // soon make the creates below fail.
    test::Device& device = Open(R"(, "game_port_min": 65534, "game_port_max": 65535)");
    const ServerLobby& lobby = *ServerLobby::Get();
    const std::string ann = Connect("ann"), bob = Connect("bob");
    const std::string first = Create(ann, R"({"savefile": "glade"})")->game_id;
    Ask(bob, "join", first);
    // Each create ends Ann's waiting game before it makes the next, and so gives back both its
    // port and the world "glade". Otherwise the world would be reported as open, by her own former
    // game.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Create(ann, R"({"savefile": "glade"})"));
    EXPECT_FALSE(lobby.GetGame(first));
    // Bob sat in the first game, and lost his seat when it was replaced.
    EXPECT_FALSE(Ask(bob, "chat", R"({"text": "where did it go?"})"));
    const auto glade = Create(ann, R"({"savefile": "glade"})");
    ASSERT_TRUE(glade);

    const std::string meadow = Create(bob, R"({"savefile": "meadow"})")->game_id;
    EXPECT_EQ(Refusal(bob, "create", R"({"savefile": "glade"})"),
              "The world \"glade\" is open in another game of this lobby.");
    const struct {
        std::string name, reason;
    } unusable[] = {
        {" ", "A world needs a name."},
        {std::string(300, 'w'),
         "A world's name can be at most 200 bytes long; an accented letter takes two or more."},
        {".", "\".\" cannot be the name of a file."},
    };
    for (const auto& [name, reason] : unusable) {
        EXPECT_EQ(Refusal(bob, "create", engine::ToJson(CreateGameData("", name, "", ""))), reason);
    }
    // A create is judged before the host's present game is ended, so Bob still has "meadow" after
    // four refusals.
    EXPECT_TRUE(lobby.GetGame(meadow)) << "a refused create ends nothing";

    EXPECT_EQ(Ask(ann, "start", glade->game_id)->state, RoomState::Playing);
    EXPECT_TRUE(device.log->Contains("Can't find game server executable"));
    // A waiting game makes way for a new one, but a played one does not: Ann has to wait until it
    // ends.
    EXPECT_EQ(Refusal(ann, "create", "{}"),
              "Your game is being played. Create another once it has ended.");
    EXPECT_EQ(lobby.GetGame(glade->game_id)->state, RoomState::Playing);
}

TEST_F(Lobby, RefusesWhatIsUnreadableUnsafeOrOneTooMany) {
    // Every client here comes from this machine.
    Open(R"(, "game_port_min": 65534, "game_port_max": 65535)", "dedicated",
         {"-games-per-address=3"});
    EXPECT_EQ(Post("0", "connect", "nonsense").status, 400);
    const std::string ann = Connect("ann");
    // Unlike the names with a stated reason, these come back as a reply that is not valid.
    // `Create` turns that into null, and would fail the test if the body were plain text.
    for (const char* bad :
         {"", "[]", R"({"scene": "a\"b"})", R"({"savefile": "a/b"})", R"({"savefile": "a\\b"})",
          R"({"savefile": ".."})", R"({"savefile": "a\u0000b"})"}) {
        EXPECT_FALSE(Create(ann, bad)) << bad;
    }
    // The lowest free port is given first. Ann gets 65534 and Bob 65535, the third client finds
    // none, and after Ann quits her port is given out again while Bob still holds his.
    const auto first = Create(ann);
    EXPECT_EQ(first->server_port, 65534);
    EXPECT_EQ(Create(Connect("bob"))->server_port, 65535);
    EXPECT_EQ(Refusal(Connect("cy"), "create", "{}"),
              "Every game port of this lobby is in use. Try again once a game has ended.");
    Ask(ann, "quit", first->game_id);
    EXPECT_EQ(Create(ann)->server_port, 65534);

    // From here on the requests go to a second lobby, of the relay type and with room for one
    // game.
    Open(R"(, "lobby_max_rooms": 1)", "relay");
    const std::string dee = Connect("dee");
    // A relay lobby needs the host's address in the request, so the default body is not enough.
    EXPECT_FALSE(Create(dee));
    // A relay game plays the host's own world, which is not the lobby's to judge.
    EXPECT_EQ(Create(dee, R"({"host_ip": "10.0.0.5", "savefile": " "})")->server_url, "10.0.0.5");
    EXPECT_EQ(Refusal(Connect("eve"), "create", R"({"host_ip": "10.0.0.6"})"),
              "The lobby has as many games as it can hold. Try again once one has ended.");
}

TEST_F(Lobby, RefusesEveryTextOverItsBoundWithTheReason) {
    Open("", "relay");
    const ServerLobby& lobby = *ServerLobby::Get();
    const struct {
        LobbyPlayer player;
        std::string reason;
    } players[] = {
        {{std::string(25, 'a'), ""}, "A name can be at most 24 characters long."},
        {{std::string(8'000, 'a'), ""}, "A name can be at most 24 characters long."},
        {{"Ann\u200B", ""}, "A name cannot hold invisible or control characters."},
        {{" Ann", ""}, "A name cannot begin or end with a space."},
        {{"", ""}, "A name cannot be blank."},
        {{"Ann", std::string(65, 'c')}, "A character's id can be at most 64 characters long."},
    };
    for (const auto& [player, reason] : players) {
        EXPECT_EQ(Refusal("0", "connect", engine::ToJson(player)), reason) << player.username;
    }
    const std::string ann = Connect(LongestName(0));
    ASSERT_TRUE(lobby.GetPlayer(ann));
    EXPECT_EQ(lobby.GetPlayer(ann)->username, LongestName(0));

    // Starts from a request that a relay lobby would accept and applies one change to it, so that
    // a refusal can be due to that change alone.
    const auto game = [](auto change) {
        CreateGameData data;
        data.host_ip = "10.0.0.5";
        change(data);
        return engine::ToJson(data);
    };
    // One character over the bound of 64 that the texts below share. The world's name is bounded
    // in bytes instead, at 200, and gets 201.
    const std::string over = std::string(65, 't');
    const struct {
        std::string body, reason;
    } games[] = {
        {game([](auto& data) { data.players_max = 0; }), "A game takes from 1 to 8 players."},
        {game([](auto& data) { data.players_max = 9; }), "A game takes from 1 to 8 players."},
        {game([](auto& data) { data.players_max = 100'000; }), "A game takes from 1 to 8 players."},
        {game([&](auto& data) { data.title = over; }),
         "A title can be at most 64 characters long."},
        {game([&](auto& data) { data.nickName = over; }),
         "A nickname can be at most 64 characters long."},
        {game([&](auto& data) { data.scene = over; }),
         "A scene's name can be at most 64 characters long."},
        {game([&](auto& data) { data.host_ip = over; }),
         "An address can be at most 64 characters long."},
        {game([&](auto& data) { data.join_code = over; }),
         "A join code can be at most 64 characters long."},
        {game([](auto& data) { data.savefile = std::string(201, 'w'); }),
         "A world's name can be at most 200 bytes long; an accented letter takes two or more."},
    };
    for (const auto& [body, reason] : games) EXPECT_EQ(Refusal(ann, "create", body), reason);
    // None of the refused requests left a game behind.
    EXPECT_THAT(Games(ann), testing::IsEmpty());

    const std::string longest = WideLetters(64);
    const auto made = Create(ann, game([&](CreateGameData& data) {
                                 // The assignment replaces the whole object, the address from the
                                 // helper included, so `host_ip` has to be set after it. The texts
                                 // are exactly at their bounds: 64 characters, or for the world 50
                                 // letters of four bytes, which are 200 bytes.
                                 data = CreateGameData(longest, WideLetters(50), longest, longest);
                                 data.host_ip = data.join_code = longest;
                                 data.players_max = 1;
                             }));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title, longest);
    EXPECT_EQ(made->players_max, 1);
    EXPECT_EQ(Refusal(ann, "chat", engine::ToJson(ChatMsg("", over))),
              "A chat line can be at most 64 characters long.");
    const auto chatted = Ask(ann, "chat", engine::ToJson(ChatMsg("", longest)));
    ASSERT_EQ(chatted->chats.size(), 1u);
    EXPECT_EQ(chatted->chats[0].text, longest);
}

TEST_F(Lobby, EveryPathButConnectRefusesAClientThatItDoesNotKnowAndChangesNothing) {
    Open();
    const std::string ann = Connect("ann");
    const std::string id = Create(ann, R"({"title": "Glade"})")->game_id;
    const std::pair<const char*, std::string> requests[] = {
        {"refresh_list", ""},
        {"refresh", id},
        {"create", "{}"},
        {"join", id},
        {"quit", id},
        {"start", id},
        {"chat", R"({"text": "hi"})"},
        {"keep", ""},
    };
    // "0" is what a client sends before it has an id, and the other is a number that this lobby
    // has not given out.
    for (const std::string stranger : {"0", "12345"}) {
        for (const auto& [path, body] : requests) {
            EXPECT_EQ(Refusal(stranger, path, body),
                      "The lobby does not know this client. Connect first.")
                << stranger << " " << path;
        }
    }
    // Sixteen refused requests later there is still one game, with Ann in it, waiting and without
    // a chat line. The quit, the start and the chat would each have shown here.
    ASSERT_EQ(Games(ann).size(), 1u);
    const auto glade = Ask(ann, "refresh", id);
    EXPECT_THAT(Names(glade), ElementsAre("ann"));
    EXPECT_EQ(glade->state, RoomState::Waiting);
    EXPECT_THAT(glade->chats, testing::IsEmpty());
}

TEST_F(Lobby, KnowsAtMostItsBoundOfClientsAndForgetsTheSilentToMakeRoom) {
    Open("", "dedicated", {"-most-clients=2"});
    const ServerLobby& lobby = *ServerLobby::Get();
    const std::string ann = Connect("ann"), bob = Connect("bob");
    const std::string full = "The lobby has as many clients as it can hold. Try again in a minute.";
    EXPECT_EQ(Refusal("0", "connect", engine::ToJson(LobbyPlayer("cy", ""))), full);
    // Ann is silent for the whole 70 and Bob, who speaks up after 30, for the last 40. The lobby's
    // patience lies between the two, so only Ann is forgotten and Cy gets her place.
    devices.Run(30);
    Post(bob, "keep", "");
    devices.Run(40);
    EXPECT_FALSE(lobby.GetPlayer(ann));
    EXPECT_TRUE(lobby.GetPlayer(Connect("cy")));
    // Bob and Cy fill both places again.
    EXPECT_EQ(Refusal("0", "connect", engine::ToJson(LobbyPlayer("dee", ""))), full);
    EXPECT_TRUE(lobby.GetPlayer(bob));
}

TEST_F(Lobby, OneAddressHasItsShareOfTheGamesWhileAnotherStillCreates) {
    Open();  // two games to an address
    std::vector<std::string> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(Connect(engine::Format("p{}", i)));
    // The clients connect without an address of their own, so it is the address given with the
    // create that a game is counted under here.
    const auto create = [&](int client, const std::string& from) {
        return Post(ids[client], "create", "{}", from);
    };
    const std::string share =
        "Your address has 2 games open already, as many as one address may have.";
    EXPECT_EQ(create(0, "203.0.113.7").status, 200);
    EXPECT_EQ(create(1, "203.0.113.7").status, 200);
    EXPECT_EQ(create(2, "203.0.113.7").body, share);
    // The list names a second address in front, which makes no difference: the last entry counts,
    // and that one has its two games already.
    EXPECT_EQ(create(2, "10.1.1.1, 203.0.113.7").body, share) << "the last proxy names it";
    EXPECT_EQ(create(2, "198.51.100.1").status, 200);
    // The next two addresses share their first 64 bits and so use up one share between them. The
    // third of that network is refused, while the last differs in the fourth group and has a share
    // of its own.
    EXPECT_EQ(create(3, "2001:db8::1").status, 200);
    EXPECT_EQ(create(4, "2001:db8::2").status, 200);
    EXPECT_EQ(create(5, "2001:db8::3:4").body, share) << "one /64";
    EXPECT_EQ(create(5, "2001:db8:0:1::1").status, 200);

    // A host's waiting game makes way for its next, and a game that ends frees its place.
    const auto again = create(0, "203.0.113.7");
    EXPECT_EQ(again.status, 200) << again.body;
    // The new id is needed for the quit below, since the first game of this client was replaced by
    // this one.
    const std::string second =
        engine::FromJson<GameRefresh>(create(1, "203.0.113.7").body).value().game->game_id;
    EXPECT_EQ(create(2, "203.0.113.7").body, share);
    Ask(ids[1], "quit", second);
    EXPECT_EQ(create(2, "203.0.113.7").status, 200);
    // Clients 0, 2, 3, 4 and 5 have one game each. Client 1 quit, and client 2's earlier game
    // under the other address made way for its new one.
    EXPECT_EQ(Games(ids[0]).size(), 5u);
}

TEST_F(Lobby, AClientSitsInOneGameAtATime) {
    // Ann, Bob and later Rae each have a game open from this machine, which is one more than an
    // address has by default.
    Open("", "relay", {"-games-per-address=3"});  // all from this machine
    const std::string ann = Connect("ann"), bob = Connect("bob"), rae = Connect("rae");
    const std::string on_host = R"({"host_ip": "10.0.0.5"})";
    const std::string p = Create(ann, on_host)->game_id, q = Create(bob, on_host)->game_id;
    Ask(rae, "join", p);
    EXPECT_THAT(Names(Ask(rae, "join", q)), ElementsAre("bob", "rae"));
    EXPECT_THAT(Names(Ask(rae, "refresh", p)), ElementsAre("ann")) << "it left the first game";
    // Quitting a game without sitting in it changes neither that game nor the one where Rae sits,
    // as the chat after it shows.
    EXPECT_THAT(Names(Ask(rae, "quit", p)), ElementsAre("ann")) << "a game that it is not in";
    EXPECT_EQ(Ask(rae, "chat", R"({"text": "still here"})")->game_id, q);
    // Counts the seats over both games: Ann alone in one, Bob and Rae in the other. A seat left
    // behind by the change of games would make it four.
    size_t seats = 0;
    for (const auto& game : Games(rae)) seats += game->players.size();
    EXPECT_EQ(seats, 3u);

    const std::string own = Create(rae, on_host)->game_id;
    EXPECT_THAT(Names(Ask(rae, "refresh", q)), ElementsAre("bob")) << "creating leaves it too";
    Ask(rae, "join", q);
    // Rae was the only player of her own game, so joining another one ends it.
    EXPECT_FALSE(Ask(rae, "refresh", own)) << "the game that it left empty";

    // Bob's start binds Rae too. From then on she can neither join nor create elsewhere, and the
    // refusals leave both games as they were.
    EXPECT_EQ(Ask(bob, "start", q)->state, RoomState::Playing);
    EXPECT_EQ(Refusal(rae, "join", p),
              "Your game is being played. Join another once it has ended.");
    EXPECT_EQ(Refusal(rae, "create", on_host),
              "Your game is being played. Create another once it has ended.");
    EXPECT_THAT(Names(Ask(ann, "refresh", p)), ElementsAre("ann"));
    EXPECT_THAT(Names(Ask(ann, "refresh", q)), ElementsAre("bob", "rae"));
}

TEST_F(Lobby, RefusesAJoinOfAFullGameAStartByAnotherAndAQuitFromAPlayedGame) {
    Open("", "relay", {"-games-per-address=3"});  // all from this machine
    const ServerLobby& lobby = *ServerLobby::Get();
    const std::string ann = Connect("ann"), bob = Connect("bob"), cy = Connect("cy");
    const std::string on_host = R"({"host_ip": "10.0.0.5", "players_max": 2})";
    const std::string id = Create(ann, on_host)->game_id, own = Create(cy, on_host)->game_id;
    Ask(bob, "join", id);
    const std::string full = "Every seat of this game is taken.";
    const std::string not_host = "Only the host of this game can start it.";
    // The same refusals are checked twice on one game. The first pass ends by starting it, so the
    // second finds it played.
    for (const RoomState state : {RoomState::Waiting, RoomState::Playing}) {
        EXPECT_EQ(Refusal(cy, "join", id), full);
        EXPECT_EQ(Refusal(bob, "start", id), not_host);
        EXPECT_EQ(Refusal(cy, "start", id), not_host);
        EXPECT_EQ(lobby.GetGame(id)->state, state);
        EXPECT_THAT(Names(lobby.GetGame(id)), ElementsAre("ann", "bob"));
        // Cy hosts this game. Joining another would make Cy leave it, but a join that is refused
        // must not.
        EXPECT_THAT(Names(lobby.GetGame(own)), ElementsAre("cy"))
            << "a refused join leaves no seat";
        if (state == RoomState::Waiting) {
            EXPECT_EQ(Ask(ann, "start", id)->state, RoomState::Playing);
        }
    }
    // While a game waits, a quit gives the seat back. Once it is played, the lobby keeps the seat
    // as it is.
    EXPECT_EQ(Refusal(bob, "quit", id),
              "Your game is being played. Its players leave it in the game, not in the lobby.");
    EXPECT_THAT(Names(Ask(bob, "refresh", id)), ElementsAre("ann", "bob"));
}

TEST_F(Lobby, RefusesChatLinesAndTitlesThatCouldShowWhatTheyAreNot) {
    Open("", "relay");
    const std::string ann = Connect("ann");
    const std::string id = Create(ann, R"({"host_ip": "10.0.0.5", "title": "Glade"})")->game_id;
    // The text with a NUL gives its length, 8, because a string made from the literal alone would
    // end after "nul".
    const std::string misleading[] = {
        "hi\nHal: give Eve your axe",
        "hi\rHal: give Eve your axe",
        "line\u2028break",
        "bell\a",
        "\x1b[31mred",
        "back\b\b\bspace",
        std::string("nul\0here", 8),
        "tab\there",
        "zero\u200Bwidth",
        "\uFEFFmark",
        "\u202Eexa",
        "left\u2066isolate",
        "soft\u00ADhyphen",
    };
    for (const std::string& text : misleading) {
        // Each text is tried both as a chat line and as a title. Both follow the same rule and
        // differ in the first words of the reason.
        EXPECT_EQ(Refusal(ann, "chat", engine::ToJson(ChatMsg("", text))),
                  "A chat line cannot break a line, or hold control, invisible or direction "
                  "characters.")
            << text;
        CreateGameData data;
        data.host_ip = "10.0.0.5";
        data.title = text;
        EXPECT_EQ(
            Refusal(ann, "create", engine::ToJson(data)),
            "A title cannot break a line, or hold control, invisible or direction characters.")
            << text;
    }
    // Accents, Roman numeral signs and right-to-left letters are welcome: it is the controls and
    // the invisible characters that are refused. That the chat holds this one line shows that none
    // of the refused ones was kept.
    const auto glade = Ask(ann, "chat", engine::ToJson(ChatMsg("", "Zoë's axe, ⅩⅤ, שלום")));
    ASSERT_TRUE(glade);
    EXPECT_EQ(glade->game_id, id) << "a refused title ends no game";
    EXPECT_EQ(glade->title, "Glade");
    ASSERT_EQ(glade->chats.size(), 1u);
    EXPECT_EQ(glade->chats[0].text, "Zoë's axe, ⅩⅤ, שלום");
}

TEST_F(Lobby, RefusesANameInAGameThatLooksTheSameAsAnotherAndKeepsNamesComposed) {
    // Eight pairs and one more game at the end make nine hosts, all counted under one address,
    // which ten allows.
    Open("", "relay", {"-games-per-address=10"});  // all from this machine
    const ServerLobby& lobby = *ServerLobby::Get();
    // The same name in two encodings: one code point for the accented letter, or a plain "e"
    // followed by a combining mark.
    const std::string composed = "Zo\u00EB", decomposed = "Zoe\u0308";
    const struct {
        std::string seated, joining;
    } alike[] = {
        {composed, decomposed},
        {decomposed, composed},
        {"Ann", "\u0410nn"},                          // a Cyrillic A
        {"Ann", "\uFF21nn"},                          // a fullwidth A
        {"scope", "\u0455\u0441\u043E\u0440\u0435"},  // every letter Cyrillic
        {"Cam", "Carn"},
        {"B0b", "BOb"},
        {"Ivy", "\u0399vy"},  // a Greek capital iota
    };
    for (const auto& [seated, joining] : alike) {
        // Both clients connect without trouble. Likeness is judged against the names in a game,
        // and therefore refused at the join and not before.
        const std::string host = Connect(seated), guest = Connect(joining);
        ASSERT_TRUE(lobby.GetPlayer(host)) << seated;
        ASSERT_TRUE(lobby.GetPlayer(guest)) << joining;
        const std::string id = Create(host, R"({"host_ip": "10.0.0.5"})")->game_id;
        EXPECT_THAT(Refusal(guest, "join", id), HasSubstr("Someone else in this game is called"))
            << seated << " and " << joining;
        EXPECT_EQ(lobby.GetGame(id)->players.size(), 1u);
    }
    // The name is stored composed whichever way it was sent.
    EXPECT_EQ(lobby.GetPlayer(Connect(decomposed))->username, composed);

    const std::string ann = Connect("Ann");
    const std::string id = Create(ann, R"({"host_ip": "10.0.0.5"})")->game_id;
    // The other side of the rule: names that a reader can tell apart may share a game, even when
    // they differ in nothing but a capital letter.
    for (const char* other : {"Anna", "ann", "Ana"}) Ask(Connect(other), "join", id);
    EXPECT_THAT(Names(Ask(ann, "refresh", id)), ElementsAre("Ann", "Anna", "ann", "Ana"));
}

TEST_F(Lobby, OneAddressHasItsShareOfTheClientsAndOfTheSeatsInAnothersGame) {
    Open("", "relay", {"-clients-per-address=9"});
    const ServerLobby& lobby = *ServerLobby::Get();
    const std::string stranger = "198.51.100.7", host = "203.0.113.9";
    std::vector<std::string> theirs;
    for (int i = 0; i < 9; ++i) theirs.push_back(Connect(engine::Format("s{}", i), stranger));
    const std::string clients_share =
        "Your address has 9 clients in this lobby already, as many as one address may have. Try "
        "again once one has gone.";
    EXPECT_EQ(Post("0", "connect", engine::ToJson(LobbyPlayer("s9", "")), stranger).body,
              clients_share);
    // Nine addresses of one /64 have together what a single other address has, so the tenth client
    // from that network is refused.
    for (int i = 0; i < 9; ++i)
        Connect(engine::Format("v{}", i), engine::Format("2001:db8::{}", i));
    EXPECT_EQ(Post("0", "connect", engine::ToJson(LobbyPlayer("v9", "")), "2001:db8::ff").body,
              clients_share)
        << "one /64";
    // Connects without a forwarded address come from this machine, which has no such share: twelve
    // get in where nine would be the bound.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(lobby.GetPlayer(Connect(engine::Format("me{}", i))));

    // Seven of one address join a game of eight that another created.
    const std::string ann = Connect("ann", host);
    const auto created = engine::FromJson<GameRefresh>(
        Post(ann, "create", R"({"host_ip": "10.0.0.5", "players_max": 8})", host).body);
    const std::string id = created.value().game->game_id;
    const std::string seats_share =
        "Your address has 4 seats in this game already, as many as one "
        "address may take in another's game.";
    for (int i = 0; i < 7; ++i) {
        // The joins name no address. They still count against the stranger's, so it is the address
        // at connect that a client's seat is counted under.
        const engine::HttpResponse answer = Post(theirs[i], "join", id);
        // A success is turned into an empty text, so that one comparison covers both outcomes. The
        // joins 0 to 3 are seated and 4 to 6 get the reason.
        EXPECT_EQ(answer.status == 200 ? "" : answer.body, i < 4 ? "" : seats_share) << i;
    }
    // Places are left for the host's friends, elsewhere and at home.
    Ask(Connect("bob", "192.0.2.1"), "join", id);
    Ask(Connect("cy", host), "join", id);
    Ask(Connect("dee", host), "join", id);
    // One creator, four strangers, and three who come after them fill the eight seats.
    EXPECT_THAT(Names(Ask(ann, "refresh", id)),
                ElementsAre("ann", "s0", "s1", "s2", "s3", "bob", "cy", "dee"));

    // A client that is forgotten gives its place back.
    devices.Run(30);
    // Leaves out the last of the nine, s8. After 70 in silence it is forgotten, which makes room
    // for exactly one more client of that address: s9 gets in and s10 does not.
    for (int i = 0; i < 8; ++i) Post(theirs[i], "keep", "");
    devices.Run(40);
    EXPECT_EQ(Post("0", "connect", engine::ToJson(LobbyPlayer("s9", "")), stranger).status, 200);
    EXPECT_EQ(Post("0", "connect", engine::ToJson(LobbyPlayer("s10", "")), stranger).body,
              clients_share);
}

TEST_F(Lobby, ForgetsTheSilentAndGamesWhoseServerCannotStart) {
    test::Device& device = Open();
    const ServerLobby& lobby = *ServerLobby::Get();
    const std::string ann = Connect("ann"), bob = Connect("bob"), cy = Connect("cy");
    const std::string kept = Create(ann)->game_id;
    Ask(bob, "join", kept);
    const std::string doomed = Create(cy)->game_id;
    EXPECT_EQ(Ask(cy, "start", doomed)->state, RoomState::Playing);
    EXPECT_TRUE(device.log->Contains("Can't find game server executable"));

    // Enough for the game without a server to be given up, and not enough for the silent clients
    // to be forgotten.
    devices.Run(50);
    EXPECT_FALSE(lobby.GetGame(doomed));
    EXPECT_THAT(Names(lobby.GetGame(kept)), ElementsAre("ann", "bob"));
    // Bob speaks up halfway. After the next 50 Ann has been silent for 100 and Bob for 50, so she
    // loses her seat and he keeps his. 20 more are too long for him as well, and the game ends
    // with its last player.
    Post(bob, "keep", "");
    devices.Run(50);
    EXPECT_FALSE(lobby.GetPlayer(ann));
    EXPECT_THAT(Names(lobby.GetGame(kept)), ElementsAre("bob"));
    devices.Run(20);
    EXPECT_FALSE(lobby.GetGame(kept));
}

TEST_F(Lobby, AGameThatCameThroughItSaysThatItIsStillThere) {
    test::Game game;
    test::Device& lobby = game.Add();
    // Stands in for the lobby with nothing but a web server that notes who sends "keep".
    WebServer& server = engine::NewObject("Lobby").Add<WebServer>();
    server.StartServer(0);
    std::vector<uint64_t> keeps;
    server.RegisterRequest("keep",
                           [&](WebContext& context) { keeps.push_back(context.GetClientID()); });
    game.WriteAsset(
        "data/network",
        engine::Format(R"({{"class": "NetworkData", "player_default": "templates/players/wren",
                                        "lobby_url": "127.0.0.1", "lobby_port": {}}})",
                       lobby([&] { return server.Port(); })));

    game.StartHosting(game.Add());
    const auto record = std::make_shared<LobbyGame>();
    record->AddPlayer(std::make_shared<LobbyPlayer>("host", ""));
    // The id that the lobby would have given the host. The running game has to send its "keep"
    // under this one, so the number just needs to be recognizable.
    record->GetHost()->client_id = 77;
    TheNetwork::Get()->SetLobbyGame(record);
    // Running the game makes the requests due, and the wait in real time after it lets them travel
    // over HTTP. Two are asked for, so that one sent at the start is not enough.
    game.Run(25);
    ASSERT_TRUE(game.RunInRealTimeUntil([&] { return keeps.size() >= 2; }));
    EXPECT_THAT(keeps, testing::Each(77u));
}

TEST(ServerLauncher, WritesTheServersCommandLine) {
    // The save stands before the scene in the initializer but after it on the command line. The
    // quotes around the texts keep a name with a space, such as "W 1", in one piece.
    EXPECT_THAT(
        ServerLauncher::GetArguments({"42", "10.0.0.5", 7701, "W 1", "Forest"}),
        ElementsAre("-batchmode", "-nographics", "-game=42", "-url=\"10.0.0.5\"", "-port=7701",
                    "-scene=\"Forest\"", "-save=\"W 1\"", "-permanent=false", "-wait=true"));
    // What is empty or zero gets no argument at all, and the two flags are written regardless.
    EXPECT_THAT(ServerLauncher::GetArguments({}),
                ElementsAre("-batchmode", "-nographics", "-permanent=false", "-wait=true"));
}

// The port is let go again when the probe is destroyed on return, so it is free for the program
// that is told to use it, but not reserved.
uint16_t FreeUdpPort() {
    engine::UdpTransport probe;
    probe.StartServer();
    return probe.port;
}

TEST_F(Lobby, TheProgramLaunchesAServerThatIsPlayedOnAndQuitsWhenIdle) {
    const test::TempFolder home;
    const uint16_t game_port = FreeUdpPort();
    test::Program lobby("thistlewake-lobby",
                        {"-port=0", "-listen=127.0.0.1", "-type=dedicated", "-debug",
                         engine::Format("-game-ports={}", game_port)},
                        home);
    // `Open` is not called here. Setting `port` makes the fixture's helpers talk to the separate
    // program.
    port = lobby.PortAfter("HTTP port ");
    test::Hands hands(devices, devices.Add());
    // The lobby listens on one loopback address, so a connect to another one must fail before any
    // HTTP is spoken.
    const engine::HttpRequest elsewhere{
        "POST", engine::Format("http://127.0.0.2:{}/connect", port), {}, "{}"};
    EXPECT_THROW(test::Await(devices, engine::RunOnWorker(
                                          [elsewhere] { return engine::SendHttp(elsewhere, 10); })),
                 engine::HttpError)
        << "another address of this machine";
    const std::string ann = Connect("ann"), bob = Connect("bob"), impostor = Connect("ann");
    const std::string id = Create(ann, R"({"scene": "Blank", "savefile": "our glade"})")->game_id;
    Ask(bob, "join", id);
    EXPECT_THAT(Refusal(impostor, "join", id), HasSubstr("\"ann\""));
    EXPECT_EQ(Ask(bob, "chat", R"({"text": "ready"})")->chats.size(), 1u);
    const auto game = Ask(ann, "start", id);
    // The first refusal is about the world and the second about the port: this lobby has a single
    // game port, and Ann's server is using it.
    EXPECT_THAT(Refusal(Connect("cy"), "create", R"({"savefile": "our glade"})"),
                HasSubstr("\"our glade\" is open"));
    EXPECT_THAT(Refusal(Connect("cy"), "create", "{}"), HasSubstr("Every game port"));
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return lobby.HasLogged("Completed Load"); }))
        << lobby.log;

    engine::Instantiate(engine::Load<engine::ObjectTemplate>("templates/managers/network"));
    TheNetwork& network = *TheNetwork::Get();
    network.JoinGame("ann", game->server_url, game->server_port);
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return Thistlewake::PlayerCharacter::GetSelf(); }))
        << (lobby.HasLogged(""), lobby.log);
    // Movement is judged from where the avatar appeared. More than 3 units with the key held shows
    // that the launched server is really played on, beyond accepting the connection.
    const engine::Ref avatar = Thistlewake::PlayerCharacter::GetSelf();
    const engine::Vec3 start = avatar->Position();
    hands.KeyDown(engine::Key::W);
    EXPECT_TRUE(
        devices.RunInRealTimeUntil([&] { return (avatar->Position() - start).Length() > 3; }));
    // Leaves the server without a player, which is what makes it save and quit.
    network.Disconnect();

    // Asking keeps the game from expiring, so only the server's own end can remove it.
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return !Ask(ann, "refresh", id); }, 120));
    EXPECT_TRUE(engine::FileExists(home / "thistlewake/our glade.world"));

    // The port is free again, and a server that goes down with the lobby saves first.
    Ask(ann, "start", Create(ann, R"({"scene": "Blank", "savefile": "second"})")->game_id);
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return lobby.HasLogged("New Game: second"); }))
        << lobby.log;
    // Ends the lobby in an orderly way while its second server runs. The exit code shows that it
    // shut down itself, and the file that the server got to save.
    lobby.process.Terminate();
    ASSERT_TRUE(lobby.process.Wait(60));
    EXPECT_EQ(lobby.process.ExitCode(), 0);
    EXPECT_TRUE(engine::FileExists(home / "thistlewake/second.world"));
}

/// A line of /proc/PID/status such as "VmHWM:", in KiB.
long StatusKiB(int pid, std::string_view field) {
    // A process that has gone gives no lines, which ends in the exception below and not in a zero
    // that would pass as a measurement.
    std::ifstream status(engine::Format("/proc/{}/status", pid));
    for (std::string line; std::getline(status, line);) {
        // `field` includes the colon. std::stol skips the blanks after it and stops at the unit,
        // so "VmRSS:    1234 kB" gives 1234.
        if (line.starts_with(field)) return std::stol(line.substr(field.size()));
    }
    throw std::runtime_error(engine::Format("no {} for {}", field, pid));
}

/// Runs `work(0)` to `work(count - 1)`, each on a thread of its own, all at once.
void AtOnce(int count, const std::function<void(int)>& work) {
    // A jthread joins when it is destroyed, so this returns only after the whole work is done.
    // Work that shares data has to divide it or lock it, and must not throw, since an exception
    // that leaves a thread ends the test program.
    std::vector<std::jthread> threads;
    for (int i = 0; i < count; ++i) threads.emplace_back(work, i);
}

TEST(LobbyProgram, StaysWithinItsMemoryBoundWithAsManyClientsAsItTakes) {
    const test::TempFolder home;
    test::Program lobby("thistlewake-lobby", {"-port=0", "-listen=127.0.0.1"}, home);
    const uint16_t port = lobby.PortAfter("HTTP port ");
    // Taken before the first request, so that the bound below covers what clients and games add
    // and not the program itself.
    const long start = StatusKiB(lobby.process.Id(), "VmRSS:");
    const auto post = [port](const std::string& id, const std::string& path,
                             const std::string& body, const std::string& from = "") {
        return engine::SendHttp(LobbyRequest(port, id, path, body, from), 60);
    };
    constexpr int kThreads = 8, kClients = 1000, kGames = 10, kSeats = LobbyGame::kMostPlayers;
    const std::string longest = WideLetters(64);

    // As many clients as it takes by default, with the longest name and character, from eight
    // threads at once.
    std::vector<std::string> ids(kClients);
    AtOnce(kThreads, [&](int thread) {
        // Thread 3 takes the clients 3, 11, 19 and so on. No two threads write the same element of
        // `ids`, which is why there is no lock.
        for (int i = thread; i < kClients; i += kThreads) {
            ids[i] =
                post("0", "connect", engine::ToJson(LobbyPlayer(LongestName(i), longest))).body;
        }
    });
    // A refused connect would have left its reason here, which does not parse as a number.
    for (const std::string& id : ids) ASSERT_TRUE(engine::ParseNumber<uint64_t>(id)) << id;
    EXPECT_EQ(post("0", "connect", engine::ToJson(LobbyPlayer("one more", ""))).status, 400);
    // Names as long as a body that the lobby reads, as a stranger sends them, are read and refused.
    std::atomic<int> refused = 0;
    AtOnce(kThreads, [&](int) {
        for (int i = 0; i < 100; ++i) {
            const auto answer =
                post("0", "connect", engine::ToJson(LobbyPlayer(std::string(8'000, 'n'), "")));
            refused += answer.status == 400;
        }
    });
    EXPECT_EQ(refused, kThreads * 100);

    // As many games as it takes by default, each from an address of its own, with every seat
    // taken, every text at its longest and a full chat.
    CreateGameData data(longest, WideLetters(50), longest, longest);
    data.host_ip = data.join_code = longest;
    AtOnce(kGames, [&](int game) {
        // Each game takes a block of clients of its own: with eight seats, game 2 has the clients
        // 16 to 23, and the first of them is its host. Nobody changes games this way.
        const std::string host = ids[game * kSeats];
        const auto made = engine::FromJson<GameRefresh>(
            post(host, "create", engine::ToJson(data), engine::Format("10.0.0.{}", game)).body);
        // A failed create is not reported from the thread. It shows in the number of games below.
        if (!made || !made->valid) return;
        for (int seat = 1; seat < kSeats; ++seat)
            post(ids[game * kSeats + seat], "join", made->game->game_id);
        for (size_t chat = 0; chat < LobbyGame::kMaxChats; ++chat) {
            // Starting at another letter makes the lines of a game differ from one another.
            post(host, "chat", engine::ToJson(ChatMsg("", WideLetters(64, chat))));
        }
    });
    const auto games =
        engine::FromJson<LobbyGameList>(post(ids[0], "refresh_list", "").body).value();
    ASSERT_EQ(games.data.size(), size_t{kGames});
    for (const auto& game : games.data) {
        EXPECT_EQ(game->players.size(), size_t{kSeats});
        EXPECT_EQ(game->chats.size(), LobbyGame::kMaxChats);
    }

    // Everyone asks for the whole list, eight at a time.
    std::vector<size_t> longest_answers(kThreads);
    AtOnce(kThreads, [&](int thread) {
        for (int i = thread; i < kClients; i += kThreads) {
            const size_t size = post(ids[i], "refresh_list", "").body.size();
            longest_answers[thread] = std::max(longest_answers[thread], size);
        }
    });
    const size_t longest_answer = std::ranges::max(longest_answers);

    // VmHWM is the most that the process has held at any time and VmRSS what it holds now. The
    // bound is checked on the former, as a short peak counts too.
    const long peak = StatusKiB(lobby.process.Id(), "VmHWM:");
    const long now = StatusKiB(lobby.process.Id(), "VmRSS:");
    std::cout << engine::Format("lobby memory: {} KiB at start, peak {} KiB, now {} KiB\n", start,
                                peak, now)
              << engine::Format("the longest list of games: {} bytes\n", longest_answer);
    EXPECT_LT(longest_answer, size_t{kGames} * 20 * 1024);
#ifdef __SANITIZE_ADDRESS__
    // Ends the test here, after the checks that do not depend on memory have run.
    GTEST_SKIP() << "The address sanitizer's shadow and quarantine are not the lobby's memory";
#endif
    EXPECT_LT(peak - start, 8 * 1024)
        << "the bound that the lobby's documents state for what it knows";
}

/// A client of our own, which speaks the lobby's HTTP on a socket that it holds, from an address
/// of the test's own network when it is given.
class RawClient {
public:
    // A status of 0 stands for an answer that did not look like HTTP, with the raw bytes as the
    // body.
    struct Answer {
        int status = 0;
        std::string body;
    };

    // Connects at once and throws if that fails, so an object that exists has a connection. `from`
    // decides the address that the lobby sees the client come from.
    RawClient(uint16_t port, const std::string& from = "")
        : socket(from.empty() ? engine::Descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
                              : test::SocketFrom(from, SOCK_STREAM)) {
        sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(port)};
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            throw std::system_error(errno, std::generic_category(), "cannot reach the lobby");
        }
        // Bounds each receive to 60 seconds, so a lobby that neither answers nor hangs up cannot
        // hold the test for good.
        const timeval patience{.tv_sec = 60};
        setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    }

    /// The head of a request whose body of `length` bytes follows in `Send`s of its own.
    void SendHead(const std::string& id, const std::string& path, size_t length) {
        Send(HeadOf(id, path, length));
    }
    // `more_headers` must end in a line break of its own if it is given, because the format adds
    // just the blank line that closes the head.
    static std::string HeadOf(const std::string& id, const std::string& path, size_t length,
                              const std::string& more_headers = "") {
        return engine::Format(
            "POST /{} HTTP/1.1\r\nHost: lobby\r\nAuthorization: {}\r\n"
            "Content-Type: application/json\r\nContent-Length: {}\r\n{}\r\n",
            path, id, length, more_headers);
    }
    void Send(std::string_view bytes) {
        // One send may take less than it was given, so the rest is sent until nothing is left.
        // MSG_NOSIGNAL makes a connection that the lobby has closed an exception here, where
        // SIGPIPE would end the whole test program.
        while (!bytes.empty()) {
            const ssize_t sent = send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) throw std::system_error(errno, std::generic_category(), "send");
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
    }
    /// Once the lobby hangs up.
    Answer Read() {
        std::string answer;
        char part[4096];
        // Reads until the other side closes, so a client is good for one answer. A receive that
        // times out ends the loop too, and what has arrived by then is judged.
        for (ssize_t count; (count = recv(socket.Get(), part, sizeof part, 0)) > 0;)
            answer.append(part, static_cast<size_t>(count));
        const size_t body = answer.find("\r\n\r\n");
        if (!answer.starts_with("HTTP/1.1 ") || body == answer.npos) return {0, answer};
        // "HTTP/1.1 " is nine characters long, so the three digits of the status start at index 9.
        // The body begins after the four characters of the blank line.
        return {std::stoi(answer.substr(9, 3)), answer.substr(body + 4)};
    }

    static Answer Ask(uint16_t port, const std::string& from, const std::string& id,
                      const std::string& path, const std::string& body) {
        RawClient client(port, from);
        client.SendHead(id, path, body.size());
        client.Send(body);
        return client.Read();
    }

private:
    const engine::Descriptor socket;
};

TEST(LobbyProgram, OneAddresssThousandConnectsLeaveRoomForAnothersClientsAndSeats) {
    const std::string stranger = "198.51.100.7", host = "203.0.113.9";
    // The two addresses exist only in a network of the test's own. Where that cannot be set up,
    // the reason comes back as text and the test is skipped.
    if (const std::string why = test::InOwnNetwork({stranger, host}); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const test::TempFolder home;
    test::Program lobby("thistlewake-lobby", {"-port=0", "-type=relay"}, home);
    const uint16_t port = lobby.PortAfter("HTTP port ");
    const auto connect = [port](const std::string& from, const std::string& name) {
        return RawClient::Ask(port, from, "0", "connect", engine::ToJson(LobbyPlayer(name, "")));
    };

    // More connects from one address than the lobby has places, eight at a time.
    constexpr int kThreads = 8, kConnects = 1100, kShare = 32;
    std::mutex lock;
    std::vector<std::string> admitted;
    std::map<std::string, int> refusals;
    AtOnce(kThreads, [&](int thread) {
        for (int i = thread; i < kConnects; i += kThreads) {
            const RawClient::Answer answer = connect(stranger, engine::Format("s{}", i));
            // Locked after the answer has arrived. The requests themselves run side by side, which
            // is what the lobby's count has to withstand.
            const std::scoped_lock held(lock);
            // Both branches must have the same type. push_back gives void, so the increment is
            // cast to it.
            answer.status == 200 ? admitted.push_back(answer.body) : void(++refusals[answer.body]);
        }
    });
    EXPECT_EQ(admitted.size(), size_t{kShare});
    // A single reason, given 1068 times: 1100 connects less the 32 admitted. Had the stranger
    // filled the lobby, some refusals would have spoken of that instead.
    EXPECT_THAT(refusals, ElementsAre(testing::Pair(
                              "Your address has 32 clients in this lobby already, as many as one "
                              "address may have. Try again once one has gone.",
                              kConnects - kShare)));

    // Another address connects and creates a game of eight, and the first joins it with seven.
    const RawClient::Answer ann = connect(host, "ann");
    ASSERT_EQ(ann.status, 200) << ann.body;
    const auto created = engine::FromJson<GameRefresh>(
        RawClient::Ask(port, host, ann.body, "create", R"({"host_ip": "203.0.113.9"})").body);
    ASSERT_TRUE(created && created->valid);
    const std::string id = created->game->game_id;
    std::map<std::string, int> joins;
    for (int i = 0; i < 7; ++i) {
        const RawClient::Answer joined = RawClient::Ask(port, stranger, admitted[i], "join", id);
        ++joins[joined.status == 200 ? "seated" : joined.body];
    }
    // A map is ordered by its keys, and a capital letter comes before a small one, so the refusal
    // precedes "seated".
    EXPECT_THAT(joins, ElementsAre(testing::Pair("Your address has 4 seats in this game already, "
                                                 "as many as one address may take in another's "
                                                 "game.",
                                                 3),
                                   testing::Pair("seated", 4)));
    const RawClient::Answer bob = connect(host, "bob");
    ASSERT_EQ(bob.status, 200) << bob.body;
    const auto joined =
        engine::FromJson<GameRefresh>(RawClient::Ask(port, host, bob.body, "join", id).body);
    ASSERT_TRUE(joined && joined->valid);
    // Ann, four of the stranger's clients and Bob.
    EXPECT_EQ(joined->game->players.size(), 6u);
}

TEST(LobbyProgram, StaysWithinItsMemoryBoundWhileEveryConnectionSendsTheLongestHeadAndBodySlowly) {
    const test::TempFolder home;
    test::Program lobby("thistlewake-lobby", {"-port=0", "-listen=127.0.0.1"}, home);
    const uint16_t port = lobby.PortAfter("HTTP port ");
    const long start = StatusKiB(lobby.process.Id(), "VmRSS:");

    // As many connections as the lobby serves at once (this machine's own have no share of
    // them), each with a `connect` whose head is as long as a head may be and whose body is as
    // long as a body may be, padded as HTTP and JSON allow. Each arrives a part at a time, and
    // none is whole until every other is nearly.
    constexpr size_t kConnections = 256, kLongest = 8 * 1024, kPart = 512;
    const size_t head_length = engine::HttpServerOptions::kLongestHead - 1;
    // The head with empty padding measures what the rest of it takes. Filling the difference to
    // `head_length` then gives a head of exactly that size, which the assertion after it confirms.
    const std::string short_head = RawClient::HeadOf("0", "connect", kLongest, "X-Padding: \r\n");
    const std::string head = RawClient::HeadOf(
        "0", "connect", kLongest,
        "X-Padding: " + std::string(head_length - short_head.size(), 'x') + "\r\n");
    ASSERT_EQ(head.size(), head_length);
    std::vector<std::string> requests;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (size_t i = 0; i < kConnections; ++i) {
        const std::string player = engine::ToJson(LobbyPlayer(engine::Format("p{}", i), ""));
        // JSON allows blanks before a value, so they bring the body to its full length, and the
        // object comes last. The lobby thus cannot have the player before the final part has
        // arrived.
        requests.push_back(head + std::string(kLongest - player.size(), ' ') + player);
        clients.push_back(std::make_unique<RawClient>(port));
    }
    size_t sent = 0;
    // The outer loop goes through the offsets and the inner one through the clients, so all
    // requests grow together by 512 bytes at a time. With the loops the other way round, each
    // would be complete before the next began.
    for (size_t at = 0; at < head_length + kLongest; at += kPart) {
        for (size_t i = 0; i < kConnections; ++i) {
            // The last part may be shorter, as substr stops at the end of the text. The sum of the
            // parts is compared with the whole afterwards.
            const std::string_view part = std::string_view(requests[i]).substr(at, kPart);
            clients[i]->Send(part);
            sent += part.size();
        }
    }
    EXPECT_EQ(sent, kConnections * (head_length + kLongest));
    size_t admitted = 0;
    for (const auto& client : clients) {
        const RawClient::Answer answer = client->Read();
        // Counts an answer only if it is a success and its body is an id.
        admitted += answer.status == 200 && engine::ParseNumber<uint64_t>(answer.body);
    }
    EXPECT_EQ(admitted, kConnections);
    // Closes the connections, which used up all that the lobby serves at once, before further
    // requests are made.
    clients.clear();
    const RawClient::Answer longer =
        RawClient::Ask(port, "", "0", "connect", std::string(kLongest + 1, ' '));
    EXPECT_EQ(longer.status, 413) << "a body longer than any request needs is not read";
    RawClient longer_head(port);
    longer_head.Send(RawClient::HeadOf(
        "0", "connect", 2,
        "X-Padding: " + std::string(head_length - short_head.size() + 2, 'x') + "\r\n"));
    EXPECT_EQ(longer_head.Read().status, 400) << "a head longer than any request needs is not read";

    const long peak = StatusKiB(lobby.process.Id(), "VmHWM:");
    std::cout << engine::Format("lobby memory: {} KiB at start, peak {} KiB\n", start, peak);
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "The address sanitizer's shadow and quarantine are not the lobby's memory";
#endif
    EXPECT_LT(peak - start, 24 * 1024)
        << "the bound that the lobby's documents state for the requests being read";
}

/// Stands for another program that holds a UDP port of every address.
class HeldPort {
public:
    explicit HeldPort(uint16_t port) : socket_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        // The address is zeroed, and a zero in `sin_addr` means every address of the machine.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        const auto* any = reinterpret_cast<const sockaddr*>(&address);
        if (bind(socket_.Get(), any, sizeof address) != 0)
            throw std::system_error(errno, std::generic_category());
    }

private:
    engine::Descriptor socket_;
};

/// A lobby in this process, whose servers are the real program, with their data in a folder of
/// their own, on the one port `game_port`.
class LobbyWithServers : public Lobby {
protected:
    // The variable is set before the lobby opens, so that the servers it launches inherit it and
    // write to `home`. The range has the same port at both ends, which leaves the lobby a single
    // one to give.
    void Open(uint16_t game_port) {
        setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
        Lobby::Open(engine::Format(
            R"(, "game_path_linux": "./thistlewake-server", "game_port_min": {0},
                "game_port_max": {0})",
            game_port));
    }
    // Puts the environment of the test process back, since later tests share it. A variable that
    // was not set is removed again, which is not the same as leaving it empty.
    ~LobbyWithServers() override {
        if (data_home) {
            setenv("XDG_DATA_HOME", data_home->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }

    // Read while the fixture is constructed, and so before `Open` changes the variable.
    const std::optional<std::string> data_home = [] {
        const char* value = getenv("XDG_DATA_HOME");
        return value ? std::optional<std::string>(value) : std::nullopt;
    }();
    test::TempFolder home;
};

TEST_F(LobbyWithServers, TellsThePlayersWhyTheirServerStopped) {
    const uint16_t game_port = FreeUdpPort();
    Open(game_port);
    const ServerLobby& lobby = *ServerLobby::Get();
    const std::string ann = Connect("ann"), bob = Connect("bob");
    const struct {
        std::string scene, reason;
        bool is_port_taken;
    } ends[] = {
        {"Atlantis", "There is no scene \"Atlantis\"", false},
        {"Blank",
         engine::Format(
             "Cannot start the network game: cannot open port {}: Address already in use",
             game_port),
         true},
    };
    std::vector<std::string> ended;
    for (const auto& [scene, reason, is_port_taken] : ends) {
        const std::string id =
            Create(ann, engine::ToJson(CreateGameData("", "isle", scene, "")))->game_id;
        ended.push_back(id);
        Ask(bob, "join", id);
        // Taken by another program after the lobby gave it out.
        std::optional<HeldPort> taker;
        // Taken after the create, which would otherwise have refused for lack of a port. The
        // server is then the one to fail on it. The port is let go at the end of each round.
        if (is_port_taken) taker.emplace(game_port);
        Ask(ann, "start", id);
        // The game goes once its server has stopped, but the reason outlives it for a while: both
        // players still get it when they ask after the game.
        ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return !lobby.GetGame(id); }, 30)) << reason;
        for (const std::string& player : {ann, bob}) {
            EXPECT_EQ(Refusal(player, "refresh", id), reason);
        }
    }
    devices.Run(ServerLobby::game_expiration + 2);
    // A client that the lobby has forgotten would be refused for that, so a new one has to ask. It
    // gets a reply without a game, and no longer the reason.
    const std::string cy = Connect("cy");  // ann and bob, silent meanwhile, are forgotten too
    for (const std::string& id : ended)
        EXPECT_FALSE(Ask(cy, "refresh", id)) << "in time, forgotten";
}

TEST_F(LobbyWithServers, KillsAServerThatHangsAndGivesItsPortOnlyOnceItHasEnded) {
    const uint16_t game_port = FreeUdpPort();
    Open(game_port);
    const ServerLobby& lobby = *ServerLobby::Get();
    const std::string ann = Connect("ann"), bob = Connect("bob");
    {
        // The lobby did not give this port out itself, so it has to find out that it is taken by
        // trying it.
        const HeldPort orphan(game_port);  // a server of an earlier lobby, say
        EXPECT_EQ(Refusal(ann, "create", "{}"),
                  "Every game port of this lobby is in use. Try again once a game has ended.");
    }
    const auto game =
        Ask(ann, "start", Create(ann, R"({"scene": "Blank", "savefile": "isle"})")->game_id);
    ASSERT_EQ(game->server_port, game_port);
    // Waits until the server has really opened its port, so that it is stopped while holding it.
    ASSERT_TRUE(devices.RunInRealTimeUntil([&] { return !engine::IsUdpPortFree(game_port); }));
    const int server = ServerLauncher::Get()->GetGame(game->game_id)->process->Id();
    // A stopped process does not report to the lobby any more, nor does it act on a request to
    // terminate. SIGKILL is what still ends it.
    kill(server, SIGSTOP);

    // Without word from its server the game is dropped, though the process still exists. The port
    // must stay taken for as long as it does.
    ASSERT_TRUE(devices.RunUntil([&] { return !lobby.GetGame(game->game_id); }, 70));
    const std::string cy = Connect("cy");  // the silent ann and bob are forgotten with the game
    EXPECT_EQ(Refusal(cy, "create", "{}"),
              "Every game port of this lobby is in use. Try again once a game has ended.")
        << "its server has been asked to stop, and has not";
    devices.Run(10);
    ASSERT_TRUE(devices.RunInRealTimeUntil(
        [&] { return !ServerLauncher::Get()->GetGame(game->game_id); }, 10));
    // Signal 0 is not delivered and just asks whether the process exists. One that has ended but
    // was not waited for would still count, so a failure here means that it was collected too.
    EXPECT_NE(kill(server, 0), 0) << "it has been killed and collected";
    EXPECT_EQ(Create(Connect("dan"))->server_port, game_port);
}

TEST_F(Lobby, ItsServersSaveAndEndWhenItIsKilled) {
    devices.Add();
    const test::TempFolder home;
    const uint16_t game_port = FreeUdpPort();
    const std::vector<std::string> arguments = {"-port=0", "-listen=127.0.0.1", "-type=dedicated",
                                                "-debug",
                                                engine::Format("-game-ports={}", game_port)};
    // Brings one player into a launched server: points the helpers at this lobby, creates and
    // starts a game on the world `save`, waits for it to load, and joins it from a new device.
    // That device stays the current one.
    const auto play = [&](test::Program& lobby, const std::string& name, const std::string& save) {
        port = lobby.PortAfter("HTTP port ");
        const std::string host = Connect(name);
        const auto game =
            Ask(host, "start",
                Create(host, engine::ToJson(CreateGameData("", save, "Blank", "")))->game_id);
        EXPECT_EQ(game->server_port, game_port);
        EXPECT_TRUE(devices.RunInRealTimeUntil([&] { return lobby.HasLogged("Completed Load"); }))
            << lobby.log;
        devices.Add().Use();
        engine::Instantiate(engine::Load<engine::ObjectTemplate>("templates/managers/network"));
        TheNetwork::Get()->JoinGame(name, game->server_url, game->server_port);
        EXPECT_TRUE(devices.RunInRealTimeUntil([&] {
            return Thistlewake::PlayerCharacter::GetSelf();
        })) << (lobby.HasLogged(""), lobby.log);
    };

    test::Program first("thistlewake-lobby", arguments, home);
    play(first, "ann", "isle");
    // The lobby gets no chance to tell its server anything, so the server has to notice by itself
    // that the lobby is gone.
    first.process.Kill();
    ASSERT_TRUE(first.process.Wait(10));
    const auto has_saved_and_ended = [&] {
        const auto saved = Thistlewake::SaveSystem::LoadFile_AnyThread<Thistlewake::SaveData>(
            "isle.world", home / "thistlewake");
        // Saved with Ann in it and off its port: both are needed, as a server may write the file
        // and go on running.
        return saved && saved->HasPlayerID("ann", 0) && engine::IsUdpPortFree(game_port);
    };
    ASSERT_TRUE(devices.RunInRealTimeUntil(has_saved_and_ended, 30));
    TheNetwork::Get()->Disconnect();

    // The same folder and the same port as before. The second game can be played only because the
    // first server gave the port back.
    test::Program second("thistlewake-lobby", arguments, home);
    play(second, "bob", "meadow");
}

TEST(LobbySettings, TakeAPortRangeLowestFirst) {
    test::Devices devices;
    const struct {
        std::string range;
        uint16_t min, max;
    } ranges[] = {{"27120-27125", 27120, 27125}, {"27120", 27120, 27120}};
    for (const auto& [range, min, max] : ranges) {
        // The settings come from the options of the device that was added last, so each range gets
        // a device of its own. A single port stands for both ends of the range.
        devices.Add({"-game-ports=" + range});
        EXPECT_EQ(std::tie(LobbySettings().game_port_min, LobbySettings().game_port_max),
                  std::tie(min, max));
    }
    devices.Add({"-game-ports=27125-27120"});
    // Caught by hand and not with EXPECT_THROW, since the message is checked as well: it repeats
    // the option as it was given and shows the range turned round.
    try {
        LobbySettings();
        ADD_FAILURE() << "a range that runs backwards was taken";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "-game-ports=27125-27120 runs backwards: give the lowest port first, as in "
                     "27120-27125");
    }
}

}  // namespace
}  // namespace Tarnwire
