#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/scene/component.h"
#include "net/lobby_records.h"

namespace Tarnwire {

class WebContext;
class WebServer;

/// The lobby: players meet in games over HTTP, and a dedicated game gets a server when its host
/// starts it. Everything is kept in memory, and whoever falls silent is forgotten.
class ServerLobby : public engine::Component {
public:
    using Player = std::shared_ptr<LobbyPlayer>;
    using Game = std::shared_ptr<LobbyGame>;

    struct ServerPlace {
        std::string url;
        uint16_t port = 0;
    };

    /// Ticks of about a second that a player or a game may be silent.
    static constexpr uint64_t game_expiration = 60;

    static ServerLobby* Get() { return engine::Instance<ServerLobby>(); }
    static WebServer* Server();

    /// Gives the new client id. It is the player's password, so nobody else is ever told it.
    uint64_t CreatePlayer(Player player);
    void RemovePlayer(const std::string& client_id) {
        player_list.Remove(client_id);
        player_sources.Remove(client_id);
    }
    Player GetPlayer(const std::string& client_id) const { return player_list.Get(client_id); }

    /// None when there is no address and port for it.
    Game CreateGame(ServerType type, const CreateGameData& data);
    std::optional<ServerPlace> FindServer(ServerType type, const CreateGameData& data) const;
    void StartGame(LobbyGame& game);
    Game GetGame(const std::string& game_id) const { return games_list.Get(game_id); }
    /// The game goes, and its port with it. A reason is told for a while to whoever asks for it.
    void OnServerEnd(const std::string& game_id, const std::string& why);
    /// Why the server of a game that has gone stopped by itself; empty when it did not, or when
    /// that was long ago.
    std::string WhyServerEnded(const std::string& game_id) const;

    static bool CanJoinGame(const Player& player, const Game& game);
    /// Why `player` cannot take a seat in `game`, or empty when it can or has one already.
    std::string WhyNotJoin(const Player& player, const Game& game) const;
    /// Why `player` cannot join `game` under its name, or empty when it can. A seat is its client
    /// id's: nobody joins under a name that someone else in the game has, or one that reads the
    /// same (see `engine::LookAlikeKey`).
    static std::string WhyNameTaken(const Player& player, const Game& game);
    /// The one game that lists `player`, or none: whoever joins or creates a game leaves its seat.
    Game SeatOf(const Player& player) const;
    static bool CanStartGame(uint64_t client_id, const Game& game);
    static void AddPlayerGame(const Player& player, const Game& game);
    /// A game that its last player leaves is removed.
    void RemovePlayerGame(const Player& player, const Game& game);
    void RemovePlayerAllGames(const std::string& client_id);
    /// Why the game that `data` asks for cannot be created for `host`, on behalf of `source` (see
    /// `engine::HttpRequest::Source`), or empty when it can.
    std::string WhyNotCreate(const Player& host, const std::string& source, ServerType type,
                             const CreateGameData& data) const;
    /// Why a client cannot connect from `source`, or empty when it can.
    std::string WhyNotConnect(const std::string& source) const;

    static uint16_t GamePortMin();
    static uint16_t GamePortMax();
    static int GetMaxGames() { return GamePortMax() - GamePortMin() + 1; }

private:
    // server_lobby.cpp
    void OnCreate() override;
    void OnBegin() override;
    void OnFrame() override;
    void OnEnd() override;
    void SlowUpdate();
    void RemoveGame(const std::string& game_id);
    /// A client holds one game at a time: the waiting games that `host` created go when it
    /// creates another.
    void EndGamesHostedBy(const Player& host);
    /// The player leaves the game that it sits in.
    void LeaveSeat(const Player& player);
    void Touch(const auto& player_or_game) const {
        if (player_or_game) player_or_game->last_update = server_tick;
    }

    // server_lobby_requests.cpp
    struct Route;
    static const Route kRoutes[];
    void RegisterRequests(WebServer& server);
    static void UnRegisterRequests(WebServer& server);
    void ReceiveConnect(WebContext& context);
    void ReceiveRefreshList(WebContext& context);
    void ReceiveRefresh(WebContext& context);
    void ReceiveCreate(WebContext& context);
    void ReceiveJoin(WebContext& context);
    void ReceiveQuit(WebContext& context);
    void ReceiveStart(WebContext& context);
    void ReceiveChat(WebContext& context);
    void ReceiveKeep(WebContext& context);
    Player Requester(const WebContext& context) const;
    Game NamedGame(const WebContext& context) const;

    engine::OrderedMap<std::string, Player> player_list;
    engine::OrderedMap<std::string, Game> games_list;
    /// Whom each game counts against, by game id, and each client, by client id.
    engine::OrderedMap<std::string, std::string> game_sources;
    engine::OrderedMap<std::string, std::string> player_sources;
    std::set<uint16_t> used_ports;
    struct ServerEnd {
        std::string why;
        uint64_t tick = 0;
    };
    std::map<std::string, ServerEnd> server_ends;
    uint64_t server_tick = 0;
    float timer = 0;
};

}  // namespace Tarnwire
