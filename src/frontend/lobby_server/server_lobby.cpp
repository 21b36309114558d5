/*
 * Holds the lobby's clients and games, the addresses they count against and the ports given out. A
 * request handler first asks a WhyNot method for a reason to refuse, and the methods that change
 * the state rely on that having been done. Once a tick SlowUpdate drops whatever has fallen
 * silent, measured against server_tick, the clock that Touch stamps on players and games. A
 * dedicated game reserves a port when it is created, gets its process from ServerLauncher when it
 * is started, and goes when the launcher reports the end to OnServerEnd.
 */
#include "frontend/lobby_server/server_lobby.h"

#include <algorithm>

#include "core/save/save_system.h"
#include "engine/base/unicode.h"
#include "engine/os/address_share.h"
#include "engine/os/program.h"
#include "engine/os/secrets.h"
#include "engine/os/udp_port.h"
#include "frontend/lobby_server/lobby_settings.h"
#include "frontend/lobby_server/server_launcher.h"
#include "net/network_ids.h"
#include "net/web/web_server.h"

namespace Tarnwire {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr float kTickInterval = 1;
/// The lobby's longest request is a `create` with every text at its longest: written with every
/// character escaped as two UTF-16 units, as a client may write it, it is under 6 KiB. Every body
/// that is read waits in memory, so none is taken that is longer than a request can need.
constexpr size_t kLongestBody = 8 * 1024;

}  // namespace

REGISTER_TYPE(ServerLobby);

WebServer* ServerLobby::Server() {
    return WebServer::Get();
}

void ServerLobby::OnCreate() {
    engine::Instance<ServerLobby>() = this;
    engine::SetTargetFrameRate(kFramesPerSecond);
}

void ServerLobby::OnBegin() {
    ServerLauncher::Get()->onServerEnd.Subscribe(*this, &ServerLobby::OnServerEnd);
    Server()->StartServer(LobbySettings().lobby_port, LobbyListenAddress(), kLongestBody);
    RegisterRequests(*Server());
}

// The handlers hold a bare pointer to this component, so they are taken back before it goes. The
// web server may be gone first, hence the check.
void ServerLobby::OnEnd() {
    if (Server()) UnRegisterRequests(*Server());
}

// The remainder past the interval is dropped, so a tick lasts slightly more than a second, and a
// stall of five seconds counts as one tick, not five.
void ServerLobby::OnFrame() {
    timer += engine::FrameTime();
    if (timer <= kTickInterval) return;
    timer = 0;
    SlowUpdate();
}

void ServerLobby::SlowUpdate() {
    ++server_tick;
    const auto has_expired = [this](const auto& entry) {
        // Something touched at tick 100 outlives the sweep of tick 160 and goes at tick 161.
        return entry->last_update + game_expiration < server_tick;
    };
    const auto has_expired_end = [this](const auto& entry) {
        return entry.second.tick + game_expiration < server_tick;
    };

    std::vector<std::string> remove_list;
    for (const auto& [id, game] : games_list) {
        // An empty game goes without waiting to expire, so whoever creates one has to seat its
        // host before the next sweep. Ids are collected first because RemoveGame changes the map
        // being walked.
        if (game->players.empty() || has_expired(game)) remove_list.push_back(id);
    }
    // The exchange leaves remove_list empty for the players below. The game is removed before its
    // server is asked to stop, so OnServerEnd later finds no game and records no reason: this end
    // was wanted.
    for (const std::string& id : std::exchange(remove_list, {})) {
        RemoveGame(id);
        ServerLauncher::Get()->StopGame(id);
    }

    for (const auto& [id, player] : player_list) {
        if (has_expired(player)) remove_list.push_back(id);
    }
    // RemovePlayerAllGames looks the player up to clear its game_id, so it runs while the player
    // is still listed.
    for (const std::string& id : remove_list) {
        RemovePlayerAllGames(id);
        RemovePlayer(id);
    }
    std::erase_if(server_ends, has_expired_end);
}

// Stamps the player before listing it; otherwise it would carry the tick it was built with and
// could be swept at once.
uint64_t ServerLobby::CreatePlayer(Player player) {
    // 0 is what a request without an id reads as.
    const uint64_t client_id = std::max<uint64_t>(engine::SecretNumber(), 1);
    player->client_id = client_id;
    Touch(player);
    player_list[std::to_string(client_id)] = std::move(player);
    return client_id;
}

// Finds the place first, so a failure returns null with nothing listed or reserved. The new game
// has no players yet.
ServerLobby::Game ServerLobby::CreateGame(ServerType type, const CreateGameData& data) {
    const std::optional<ServerPlace> place = FindServer(type, data);
    if (!place) return nullptr;
    const Game game =
        std::make_shared<LobbyGame>(type, std::to_string(NetworkTool::GenerateRandomUInt64()));
    game->state = RoomState::Waiting;
    game->server_url = place->url;
    game->server_port = place->port;
    game->title = data.title;
    game->scene = data.scene;
    game->save = data.savefile;
    game->players_max = data.players_max;
    game->join_code = data.join_code;
    Touch(game);
    games_list[game->game_id] = game;
    // Covers the time before the server's process exists. After RemoveGame gives the port back,
    // HoldsPort covers the time in which that process is still saving.
    used_ports.insert(place->port);
    return game;
}

std::optional<ServerLobby::ServerPlace> ServerLobby::FindServer(ServerType type,
                                                                const CreateGameData& data) const {
    if (type == ServerType::RelayServer || type == ServerType::PeerToPeer) {
        if (data.host_ip.empty()) return std::nullopt;
        return ServerPlace{data.host_ip, LobbySettings().game_port};
    }
    if (type != ServerType::DedicatedServer || std::ssize(games_list) >= GetMaxGames()) {
        return std::nullopt;
    }
    // A port is free once the server that had it has ended, and when no other program holds it:
    // a server of an earlier lobby may still be saving, or something else may have taken it.
    const auto is_free = [this](uint16_t port) {
        return !used_ports.contains(port) && !ServerLauncher::Get()->HoldsPort(port) &&
               engine::IsUdpPortFree(port);
    };
    // The counter is an int because a uint16_t would wrap from 65535 to 0 and never pass a range
    // that ends there.
    for (int port = GamePortMin(); port <= GamePortMax(); ++port) {
        if (is_free(port)) return ServerPlace{LobbySettings().lobby_url, uint16_t(port)};
    }
    return std::nullopt;
}

// A server that cannot be launched leaves the game Playing for a moment: the launcher keeps a
// record without a process, and its next sweep reports that to OnServerEnd, which removes the
// game.
void ServerLobby::StartGame(LobbyGame& game) {
    game.state = RoomState::Playing;
    if (game.type == ServerType::DedicatedServer) ServerLauncher::Get()->StartGame(&game);
}

void ServerLobby::OnServerEnd(const std::string& game_id, const std::string& why) {
    // Has to look before RemoveGame below. A reason is kept just for a game that was still listed,
    // so one that the lobby dropped itself leaves none.
    if (!why.empty() && GetGame(game_id)) {
        engine::LogWarning("The server of game {} stopped: {}", game_id, why);
        server_ends[game_id] = {why, server_tick};
    }
    RemoveGame(game_id);
}

std::string ServerLobby::WhyServerEnded(const std::string& game_id) const {
    const auto found = server_ends.find(game_id);
    return found == server_ends.end() ? "" : found->second.why;
}

void ServerLobby::RemoveGame(const std::string& game_id) {
    // This copy keeps the game alive to the end of the method. Callers pass game->game_id itself,
    // which could otherwise be destroyed with the list entry while it is still needed.
    const Game game = GetGame(game_id);
    if (!game) return;
    used_ports.erase(game->server_port);
    games_list.Remove(game_id);
    game_sources.Remove(game_id);
}

void ServerLobby::EndGamesHostedBy(const Player& host) {
    if (!host) return;
    // RemoveGame changes games_list, so the games are gathered before any is removed.
    std::vector<Game> ended;
    for (const auto& [id, game] : games_list) {
        if (game->IsHost(host->client_id) && game->state == RoomState::Waiting)
            ended.push_back(game);
    }
    for (const Game& game : ended) {
        for (const Player& player : game->players) {
            if (player->game_id == game->game_id) player->game_id.clear();
        }
        RemoveGame(game->game_id);
    }
}

void ServerLobby::LeaveSeat(const Player& player) {
    if (const Game seat = SeatOf(player)) RemovePlayerGame(player, seat);
}

// Both sides have to agree: the player names the game and the game lists the player. A stale
// game_id therefore counts as no seat.
ServerLobby::Game ServerLobby::SeatOf(const Player& player) const {
    const Game game = player ? GetGame(player->game_id) : nullptr;
    return game && game->HasPlayer(player->client_id) ? game : nullptr;
}

// Someone already seated passes even when the game is full, so joining again is harmless to a full
// game.
bool ServerLobby::CanJoinGame(const Player& player, const Game& game) {
    if (!player || !game || game->state == RoomState::Ended) return false;
    return game->HasPlayer(player->client_id) || std::ssize(game->players) < game->players_max;
}

// Empty is also the answer for a missing player or game, and an ended game is not mentioned, so
// the caller still has to ask CanJoinGame.
std::string ServerLobby::WhyNotJoin(const Player& player, const Game& game) const {
    if (!player || !game || game->HasPlayer(player->client_id)) return {};
    if (std::string why = WhyNameTaken(player, game); !why.empty()) return why;
    if (const Game seat = SeatOf(player); seat && seat->state == RoomState::Playing) {
        return "Your game is being played. Join another once it has ended.";
    }
    if (std::ssize(game->players) >= game->players_max) return "Every seat of this game is taken.";
    // The creator's own household has the run of its game; anyone else has a share of it.
    const std::string source = player_sources.Get(std::to_string(player->client_id));
    if (engine::IsLoopback(source) || source == game_sources.Get(game->game_id)) return {};
    const auto from_source = std::ranges::count_if(game->players, [&](const Player& seated) {
        return player_sources.Get(std::to_string(seated->client_id)) == source;
    });
    // With a share of 4, an address with three seats gets its fourth, and the next request is
    // refused.
    if (from_source < GetLobbyBounds().seats_per_address) return {};
    return engine::Format(
        "Your address has {} seats in this game already, as many as one address may take in "
        "another's game.",
        from_source);
}

// Names are compared within this one game, and the player's own seat is passed over so that it can
// join again.
std::string ServerLobby::WhyNameTaken(const Player& player, const Game& game) {
    if (!player || !game) return {};
    const std::string key = engine::LookAlikeKey(player->username);
    for (const Player& seated : game->players) {
        if (seated->client_id == player->client_id) continue;
        if (seated->username == player->username) {
            return engine::Format("Someone else in this game is called \"{}\".", seated->username);
        }
        if (engine::LookAlikeKey(seated->username) == key) {
            return engine::Format(
                "Someone else in this game is called \"{}\", which looks the same as \"{}\".",
                seated->username, player->username);
        }
    }
    return {};
}

std::string ServerLobby::WhyNotConnect(const std::string& source) const {
    const LobbyBounds& bounds = GetLobbyBounds();
    // Clients of this machine skip the share but still count towards the total below.
    if (!engine::IsLoopback(source)) {
        const auto from_source = std::ranges::count(player_sources, source,
                                                    [](const auto& entry) { return entry.second; });
        if (from_source >= bounds.clients_per_address) {
            return engine::Format(
                "Your address has {} clients in this lobby already, as many as one address may "
                "have. Try again once one has gone.",
                from_source);
        }
    }
    if (std::ssize(player_list) >= bounds.most_clients) {
        return "The lobby has as many clients as it can hold. Try again in a minute.";
    }
    return {};
}

// Needs a host that is not null. Its answer holds if EndGamesHostedBy runs before the game is
// created, since it treats the host's waiting games as gone.
std::string ServerLobby::WhyNotCreate(const Player& host, const std::string& source,
                                      ServerType type, const CreateGameData& data) const {
    if (const Game seat = SeatOf(host); seat && seat->state == RoomState::Playing) {
        return "Your game is being played. Create another once it has ended.";
    }
    // The host's own waiting games go, and their worlds and places with them.
    const auto stays = [&](const Game& game) {
        return !game->IsHost(host->client_id) || game->state != RoomState::Waiting;
    };
    // Only a dedicated game's world is kept here; the others play the host's own. Without a name
    // the server makes one up.
    if (type == ServerType::DedicatedServer && !data.savefile.empty()) {
        std::string why = Thistlewake::SaveSystem::WhyNotAWorldName(data.savefile);
        if (!why.empty()) return why;
        for (const auto& [id, game] : games_list) {
            if (game->save == data.savefile && game->type == type && stays(game)) {
                return engine::Format("The world \"{}\" is open in another game of this lobby.",
                                      data.savefile);
            }
        }
    }
    // If an address has two games open and one is this host's own waiting game, from_source is 1
    // and a limit of 2 lets the new one through.
    int staying = 0, from_source = 0;
    for (const auto& [id, game] : games_list) {
        if (!stays(game)) continue;
        ++staying;
        if (game_sources.Get(id) == source) ++from_source;
    }
    if (from_source >= GetLobbyBounds().games_per_address) {
        return engine::Format(
            "Your address has {} games open already, as many as one address may have.",
            from_source);
    }
    if (staying >= LobbySettings().lobby_max_rooms) {
        return "The lobby has as many games as it can hold. Try again once one has ended.";
    }
    return {};
}

// Requiring Waiting keeps a repeated start from reaching the launcher, which would end the running
// server and launch another.
bool ServerLobby::CanStartGame(uint64_t client_id, const Game& game) {
    return game && game->state == RoomState::Waiting && game->IsHost(client_id);
}

void ServerLobby::AddPlayerGame(const Player& player, const Game& game) {
    if (player && game) game->AddPlayer(player);
}

// Does not stop a server. The request handlers come here with games that are not being played, so
// there is none to stop.
void ServerLobby::RemovePlayerGame(const Player& player, const Game& game) {
    if (!player || !game) return;
    game->RemovePlayer(player->client_id);
    if (player->game_id == game->game_id) player->game_id.clear();  // a quit from elsewhere
    if (game->players.empty()) RemoveGame(game->game_id);
}

// Emptied games stay listed, since removing them would upset the loop. The next SlowUpdate finds
// them without players, removes them and stops their servers.
void ServerLobby::RemovePlayerAllGames(const std::string& client_id) {
    if (const Player player = GetPlayer(client_id)) player->game_id.clear();
    const uint64_t number = WebTool::ParseUInt64(client_id);
    for (const auto& [id, game] : games_list) game->RemovePlayer(number);
}

uint16_t ServerLobby::GamePortMin() {
    return LobbySettings().game_port_min;
}

// A maximum below the minimum is raised to it, so the range has at least one port: 7000 and 0 give
// 7000 to 7000, and GetMaxGames gives 1.
uint16_t ServerLobby::GamePortMax() {
    return std::max(LobbySettings().game_port_max, GamePortMin());
}

}  // namespace Tarnwire
